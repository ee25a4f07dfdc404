#pragma once

#include "GensioRuntime.h"

#include <QString>

#include <array>
#include <optional>

struct sergensio;

// The converter's line asked of a server by RFC 2217 (COM-PORT-OPTION):
// 9600 baud, 8 data bits, no parity, 2 stop bits, no flow control, all five
// at once, then their answers. A server that does not answer one, or answers
// it with another value, has refused it.
namespace Rfc2217Line {

enum class Item
{
    Baud,
    DataSize,
    Parity,
    StopBits,
    FlowControl,
};

// One setting asked, and the server's answer to it.
struct Setting
{
    Item item = Item::Baud;
    unsigned asked = 0;
    int sent = kGensioPending; // what the request's call returned
    int err = kGensioPending;  // the answer's error; kGensioPending: no answer yet
    unsigned got = 0;
    GensioLoop loop; // woken when the answer comes
};

using Settings = std::array<Setting, 5>;

// "скорость 9600 бод", "стоп-битов: 2": a setting as a technician reads it.
QString Describe(Item item, unsigned value);

// Asks the server for all five; `sio` null: the server offers no line control.
void Ask(sergensio* sio, const GensioLoop& loop, Settings& line);
// Whether every setting that went out has its answer.
bool Answered(const Settings& line);
// The first setting refused, in words; nothing when the server took them all.
std::optional<QString> Refusal(const Settings& line);

} // namespace Rfc2217Line
