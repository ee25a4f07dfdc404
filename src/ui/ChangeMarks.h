#pragma once

#include "model/ImageDiff.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>

#include <array>

class CDravoApp;
class CParamDravo;
class QComboBox;
class QLabel;
class QWidget;

// Marks what a write would change: the fields of a changed page value show
// their text in bold, its caption takes the highlight colour (so that no
// caption grows and nothing moves), both with the converter's value in their
// tooltip; a count line says how many values differ from the converter's image.
class CChangeMarks
{
    Q_DECLARE_TR_FUNCTIONS(CChangeMarks)

public:
    CChangeMarks(const CDravoApp& app, QLabel* countLine, QComboBox* coldJunction);

    // The caption and the fields that show `value` (a caption may stand for several).
    void Add(ImageDiff::PageValue value, QLabel* caption, std::initializer_list<QWidget*> fields);

    // Marks the values in which `image` differs from the converter's image,
    // and those in `unreadable` (a typed text that is not a number: a write
    // would not send what the converter holds). Returns their number.
    int Show(const CParamDravo& image, const QList<ImageDiff::PageValue>& unreadable);

    static QString CountText(int count);
    // A field's own line in its tooltip (what it accepts), kept above what the
    // converter holds when the field is marked.
    void SetHint(QWidget* field, const QString& hint);

private:
    QString DeviceText(ImageDiff::PageValue value) const;

    const CDravoApp& m_App;
    QLabel* m_CountLine;
    QComboBox* m_ColdJunction;
    std::array<QLabel*, ImageDiff::kPageValueCount> m_Captions{};
    std::array<QList<QWidget*>, ImageDiff::kPageValueCount> m_Fields;
    QHash<QWidget*, QString> m_Hints;
    QHash<QWidget*, QStringList> m_Shown; // the converter's values each widget shows

    void ShowTip(QWidget* w) const;
};
