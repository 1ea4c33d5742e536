// Turns the user manual, written in Markdown, into the PDF the Help menu opens:
//   manualgen addons/dialogs/help/Manual.md addons/dialogs/help/Manual.pdf
// The build compiles the tool but does not run it; the PDF is kept in the repository.

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv)
{
    // Laying out text needs a font database, which needs a platform; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: manualgen <manual.md> <manual.pdf>\n");
        return 2;
    }
    QFile source(arguments[1]);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "manualgen: cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }

    QPdfWriter pdf(arguments[2]);
    pdf.setTitle(QStringLiteral("CALYX-VELA ZN Multi Editor - User Manual"));
    pdf.setCreator(QStringLiteral("manualgen"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
    pdf.setResolution(300);

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    document.print(&pdf);
    return 0;
}
