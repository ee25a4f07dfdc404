#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's pictures, kept as SVG in the resources and drawn at the
// screen's pixel ratio so that they stay sharp at any scale.
namespace Pictures {

inline const QString kIcon = QStringLiteral(":/dravo/dravo-configurator.svg");
inline const QString kBanner = QStringLiteral(":/dravo/banner.svg");
inline const QString kLinkOn = QStringLiteral(":/dravo/link-on.svg");
inline const QString kLinkOff = QStringLiteral(":/dravo/link-off.svg");

// `size` in device-independent pixels; the aspect of the drawing is not kept.
QPixmap Render(const QString& resource, QSize size, qreal devicePixelRatio);
// The banner, with its subtitle in the installed language.
QPixmap RenderBanner(QSize size, qreal devicePixelRatio);
QIcon ProgramIcon();

} // namespace Pictures
