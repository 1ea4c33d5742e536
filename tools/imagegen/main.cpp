// Draws the editor's pictures. For every folder given, it reads the list "images.txt" in it (one
// picture a line: file name, width, height and "alpha" for a picture with transparency; lines
// starting with '#' are comments) and writes each picture as PNG into that folder:
//   imagegen addons/dialogs/images addons/mainlayer/images ... genericeditor/images
// The build compiles the tool but does not run it; its output is kept in the repository.

#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {

bool drawFolder(const QString& folder)
{
    QFile list(QDir(folder).filePath(QStringLiteral("images.txt")));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "imagegen: cannot read %s\n", qPrintable(list.fileName()));
        return false;
    }
    QTextStream in(&list);
    int line = 0;
    bool ok = true;
    while (!in.atEnd()) {
        const QString text = in.readLine().trimmed();
        ++line;
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        const QStringList fields = text.split(u' ', Qt::SkipEmptyParts);
        const int width = fields.value(1).toInt();
        const int height = fields.value(2).toInt();
        const bool alpha = fields.value(3) == u"alpha";
        if (fields.size() < 3 || width <= 0 || height <= 0) {
            std::fprintf(stderr, "%s:%d: expected a name, a width and a height\n", qPrintable(list.fileName()), line);
            ok = false;
            continue;
        }
        QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(alpha ? Qt::transparent : Qt::black);
        if (!Pictures::draw(image, fields[0])) {
            std::fprintf(stderr, "%s:%d: no drawing for %s\n", qPrintable(list.fileName()), line, qPrintable(fields[0]));
            ok = false;
            continue;
        }
        if (!image.save(QDir(folder).filePath(fields[0]), "PNG")) {
            std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(fields[0]));
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Text needs a font database, which needs a platform; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList folders = app.arguments().mid(1);
    if (folders.isEmpty()) {
        std::fprintf(stderr, "usage: imagegen <images folder>...\n");
        return 2;
    }
    bool ok = true;
    for (const QString& folder : folders)
        ok = drawFolder(folder) && ok;
    return ok ? 0 : 1;
}
