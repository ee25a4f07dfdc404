// Pictures for a Qt without QtSvg (Windows): the SVGs were drawn into PNGs
// at build time by the same renderer (cmake/RenderedPictures.cmake), at the
// sizes the window asks for at 100 % and one large one. A picture is taken
// at its exact size where there is one, else scaled smoothly from the
// smallest one at least as large. The banner's subtitle is left out of its
// PNGs and drawn here, where it is placed in banner.svg, in the language of
// the program.

#include "Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

static void InitWizardResources()
{
    // The resources live in a static library: make sure they are registered.
    Q_INIT_RESOURCE(dravo_pictures);
}

namespace Pictures {

namespace {

const QString kRenderings = QStringLiteral(":/dravo/png");

// banner.svg's drawing size and its subtitle's place, font and colour.
constexpr QSizeF kBannerDrawing(124, 317);
constexpr QPointF kSubtitleBaseline(62, 136);
constexpr int kSubtitlePixels = 10;
constexpr qreal kSubtitleOpacity = 0.85;

// The renderings of ":/dravo/NAME.svg", by size.
QList<QPair<QSize, QString>> RenderingsOf(const QString& resource)
{
    static const bool once = (InitWizardResources(), true);
    Q_UNUSED(once);
    const QString name = resource.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    QList<QPair<QSize, QString>> found;
    const QDir dir(kRenderings);
    for (const QString& file : dir.entryList({name + QStringLiteral("-*.png")}, QDir::Files)) {
        const QStringList wh = file.mid(name.size() + 1).chopped(4).split(QLatin1Char('x'));
        const QSize size(wh.value(0).toInt(), wh.value(1).toInt());
        if (wh.size() == 2 && !size.isEmpty())
            found.append({size, dir.filePath(file)});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.width() * a.first.height() < b.first.width() * b.first.height();
    });
    return found;
}

QImage Picture(const QString& resource, QSize pixels)
{
    const QList<QPair<QSize, QString>> renderings = RenderingsOf(resource);
    if (renderings.isEmpty() || pixels.isEmpty())
        return QImage();
    QString chosen = renderings.last().second;
    for (const auto& [size, path] : renderings) {
        if (size == pixels)
            return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (size.width() >= pixels.width() && size.height() >= pixels.height()) {
            chosen = path;
            break;
        }
    }
    return QImage(chosen)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QPixmap Render(const QString& resource, QSize size, qreal devicePixelRatio)
{
    const QSize pixels = size * devicePixelRatio;
    QImage image = Picture(resource, pixels);
    if (image.isNull()) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QPixmap RenderBanner(QSize size, qreal devicePixelRatio)
{
    QPixmap pixmap = Render(kBanner, size, devicePixelRatio);
    const QString subtitle = QCoreApplication::translate("Pictures", "конфигуратор");
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The drawing's own coordinates, stretched to the size as the SVG is.
    painter.scale(size.width() / kBannerDrawing.width(), size.height() / kBannerDrawing.height());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kSubtitlePixels);
    painter.setFont(font);
    QColor colour(Qt::white);
    colour.setAlphaF(kSubtitleOpacity);
    painter.setPen(colour);
    const qreal width = QFontMetricsF(font).horizontalAdvance(subtitle);
    painter.drawText(QPointF(kSubtitleBaseline.x() - width / 2, kSubtitleBaseline.y()), subtitle);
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
