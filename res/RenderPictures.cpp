// Draws the program's SVG pictures into PNGs for a build whose Qt has no
// QtSvg (Windows here), with the build machine's own QtSvg: the same
// renderer, so the same look. Also packs PNGs into a Windows icon file.
//
//   render-pictures SVG OUTDIR NAME WxH... [--without-text TEXT]
//       OUTDIR/NAME-WxH.png for each size; --without-text leaves out the
//       <text> element that holds TEXT (drawn at run time in the language
//       of the program instead)
//   render-pictures --ico OUT.ico PNG...
//       the PNGs, each square and at most 256 pixels, as one .ico

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

namespace {

int Fail(const QString& text)
{
    std::fprintf(stderr, "render-pictures: %s\n", qPrintable(text));
    return 1;
}

QByteArray WithoutText(QByteArray svg, const QByteArray& text)
{
    const qsizetype at = svg.indexOf('>' + text + "</text>");
    if (at < 0)
        return svg;
    const qsizetype begin = svg.lastIndexOf("<text", at);
    const qsizetype end = svg.indexOf("</text>", at) + 7;
    if (begin >= 0)
        svg.remove(begin, end - begin);
    return svg;
}

void Put16(QByteArray& out, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

void Put32(QByteArray& out, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// ICONDIR, one ICONDIRENTRY per image, then the images as PNG, which every
// Windows since Vista reads.
int WriteIco(const QString& path, const QStringList& pngs)
{
    QList<QByteArray> images;
    QList<QSize> sizes;
    for (const QString& png : pngs) {
        QFile f(png);
        if (!f.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read ") + png);
        const QByteArray bytes = f.readAll();
        const QImage image = QImage::fromData(bytes, "PNG");
        if (image.isNull() || image.width() > 256 || image.width() != image.height())
            return Fail(png + QStringLiteral(": not a square PNG of at most 256 pixels"));
        images << bytes;
        sizes << image.size();
    }
    QByteArray out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        out.append(char(sizes[i].width() == 256 ? 0 : sizes[i].width()));
        out.append(char(sizes[i].height() == 256 ? 0 : sizes[i].height()));
        out.append(char(0)); // no palette
        out.append(char(0));
        Put16(out, 1);  // planes
        Put16(out, 32); // bits per pixel
        Put32(out, quint32(images[i].size()));
        Put32(out, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        out += image;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size())
        return Fail(QStringLiteral("cannot write ") + path);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() >= 2 && args[0] == QLatin1String("--ico"))
        return WriteIco(args[1], args.mid(2));

    QByteArray without;
    if (const qsizetype at = args.indexOf(QStringLiteral("--without-text")); at >= 0) {
        if (at + 1 >= args.size())
            return Fail(QStringLiteral("--without-text needs its text"));
        without = args[at + 1].toUtf8();
        args.remove(at, 2);
    }
    if (args.size() < 4)
        return Fail(QStringLiteral("usage: render-pictures SVG OUTDIR NAME WxH... "
                                   "[--without-text TEXT] | --ico OUT.ico PNG..."));
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read ") + args[0]);
    QByteArray svg = file.readAll();
    if (!without.isEmpty())
        svg = WithoutText(svg, without);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return Fail(args[0] + QStringLiteral(": not a drawing"));
    for (const QString& size : args.mid(3)) {
        const QStringList wh = size.split(QLatin1Char('x'));
        const QSize pixels(wh.value(0).toInt(), wh.value(1).toInt());
        if (wh.size() != 2 || pixels.isEmpty())
            return Fail(QStringLiteral("not a size: ") + size);
        // As Pictures draws them where there is QtSvg: premultiplied ARGB,
        // transparent, the drawing stretched to the whole size.
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        painter.end();
        const QString out =
            args[1] + QLatin1Char('/') + args[2] + QLatin1Char('-') + size + QStringLiteral(".png");
        if (!image.save(out, "PNG"))
            return Fail(QStringLiteral("cannot write ") + out);
    }
    return 0;
}
