#include "QrCode.h"

#include <qrencode.h>

#include <memory>

CQrCode::CQrCode(const QByteArray& text)
{
    // Level M: a smudged or folded sheet still reads.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), QRcode_free);
    if (!code)
        return;
    m_Width = code->width;
    m_Modules.resize(qsizetype(m_Width) * m_Width);
    for (int i = 0; i < m_Modules.size(); ++i)
        m_Modules[i] = char(code->data[i] & 1);
}

QPainterPath CQrCode::Path() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Runs of a row as one rectangle each, then merged into one outline.
    for (int y = 0; y < m_Width; ++y) {
        for (int x = 0; x < m_Width;) {
            if (!Dark(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < m_Width && Dark(end, y))
                ++end;
            path.addRect(x, y, end - x, 1);
            x = end;
        }
    }
    return path.simplified();
}
