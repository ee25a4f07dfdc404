#pragma once

#include <QByteArray>
#include <QPainterPath>

// A QR code of a short text, through libqrencode: its modules, dark or light.
class CQrCode
{
public:
    // Empty (Width() 0) when the text cannot be encoded.
    explicit CQrCode(const QByteArray& text);

    int Width() const { return m_Width; }
    bool Dark(int x, int y) const { return m_Modules.at(y * m_Width + x) != 0; }
    // The dark modules as one outline, a module a unit square from (0, 0):
    // one fill without seams between neighbouring modules, which a reader
    // could take for light ones in a rendered page.
    QPainterPath Path() const;

private:
    int m_Width = 0;
    QByteArray m_Modules;
};
