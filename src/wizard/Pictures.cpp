/*
 * Turns SVG resources into pixmaps that match the screen's pixel ratio. Render and RenderBanner
 * register the resources, load a renderer and leave the painting to Draw; ProgramIcon calls Render
 * once for each icon size. RenderBanner edits the SVG text in memory first, so its subtitle
 * follows the translation.
 */
#include "Pictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// Kept outside the namespace: Q_INIT_RESOURCE declares a global function and does not work inside
// one.
static void InitWizardResources()
{
    // The resources live in a static library: make sure they are registered.
    Q_INIT_RESOURCE(dravo);
}

namespace Pictures {

namespace {

QPixmap Draw(QSvgRenderer& renderer, QSize size, qreal devicePixelRatio)
{
    // At ratio 1.5 a 100 x 40 picture gets 150 x 60 real pixels, while the painter goes on working
    // in 100 x 40 units.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

} // namespace

QPixmap Render(const QString& resource, QSize size, qreal devicePixelRatio)
{
    static const bool once = (InitWizardResources(), true);
    Q_UNUSED(once);
    QSvgRenderer renderer(resource);
    return Draw(renderer, size, devicePixelRatio);
}

QPixmap RenderBanner(QSize size, qreal devicePixelRatio)
{
    static const bool once = (InitWizardResources(), true);
    Q_UNUSED(once);
    QFile file(kBanner);
    if (!file.open(QIODevice::ReadOnly))
        return Render(kBanner, size, devicePixelRatio);
    // The drawing holds the Russian subtitle; the language's own takes its place.
    const QString subtitle = QCoreApplication::translate("Pictures", "конфигуратор");
    QByteArray svg = file.readAll();
    // The angle brackets tie the match to a whole text element. The translation is escaped because
    // a bare & or < would break the XML.
    svg.replace(QByteArrayLiteral(">конфигуратор<"), '>' + subtitle.toHtmlEscaped().toUtf8() + '<');
    QSvgRenderer renderer(svg);
    return Draw(renderer, size, devicePixelRatio);
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(Render(kIcon, QSize(side, side), 1.0));
    return icon;
}

} // namespace Pictures
