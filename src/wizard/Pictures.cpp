#include "Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

static void InitWizardResources()
{
    // The resources live in a static library: make sure they are registered.
    Q_INIT_RESOURCE(dravo);
}

namespace Pictures {

QPixmap Render(const QString& resource, QSize size, qreal devicePixelRatio)
{
    static const bool once = (InitWizardResources(), true);
    Q_UNUSED(once);
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(Render(kIcon, QSize(side, side), 1.0));
    return icon;
}

} // namespace Pictures
