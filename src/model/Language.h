#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The language of the texts the programs show. Russian is the source language
// of every text; English comes from the translations built into the programs.
namespace Language {

enum class Code
{
    Russian,
    English
};

// "ru" or "en", as --lang and the stored choice spell it.
QString Name(Code code);
std::optional<Code> Parse(const QString& name);

// The first Russian or English entry of the user's languages wins; anything
// else gets Russian, the program's own language.
Code FromUiLanguages(const QStringList& uiLanguages);

// --lang when given, else the stored choice (the configurator's, kept in its
// settings) when it names a language, else the user's languages.
Code Choose(const QString& option, const QString& stored, const QStringList& uiLanguages);

// Installs the translations of every layer linked into the program for `code`
// (and Qt's own texts where Qt has them, and the C library's system error
// texts where the system has the locale). False when a built-in translation
// could not be loaded; the texts then stay Russian.
bool Install(Code code);
// What Install last set; Russian before any call.
Code Current();

} // namespace Language
