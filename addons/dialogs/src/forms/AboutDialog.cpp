/*
 * Lays out the box once in the constructor and completes it when it is run. The constructor
 * creates the widgets, and languageChange gives the title and the button their texts; the version
 * text and the final icons are set by execute, so a box that is merely constructed shows an empty
 * version label. The button accepts the dialog, which ends the modal loop in execute and leads to
 * the deletion.
 */
#include "forms/AboutDialog.h"

#include "utilities/PixmapTools.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The version is the product's own and is not translated.
const char kVersion[] = "2.2.2";

QFrame* sunkenLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* picture(QWidget* parent, const char* name, const char* image)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // The picture keeps its own size, because scaled contents are off; the layouts adapt to it.
    label->setPixmap(NS_Utilities::loadPixmap(QString::fromLatin1(image)));
    label->setScaledContents(false);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : DialogForm(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    auto* top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("AboutDialogLayout"));
    top->setContentsMargins(11, 11, 11, 11);
    top->setSpacing(6);
    // Qt holds the dialog at its layout's size hint, so the user cannot resize it and it grows
    // when execute sets the version text.
    top->setSizeConstraint(QLayout::SetFixedSize);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("layout9"));
    column->setSpacing(6);
    top->addLayout(column, 0, 0);

    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("layout8"));
    row->setSpacing(6);
    iconPixmapLabel_ = picture(this, "IconPixmapLabel", "calyx_CALYXZNICON32.png");
    row->addWidget(iconPixmapLabel_);
    auto* texts = new QVBoxLayout;
    texts->setObjectName(QStringLiteral("layout1"));
    texts->setSpacing(10);
    versionTextLabel_ = new QLabel(this);
    versionTextLabel_->setObjectName(QStringLiteral("VersionTextLabel"));
    versionTextLabel_->setAlignment(Qt::AlignCenter);
    texts->addWidget(versionTextLabel_);
    row->addLayout(texts, 1);
    okButton_ = new QPushButton(this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setFixedSize(60, 25);
    row->addWidget(okButton_);
    column->addLayout(row);

    column->addWidget(sunkenLine(this, "upperLine"));
    auto* logos = new QHBoxLayout;
    logos->setObjectName(QStringLiteral("logoLayout"));
    // Equal stretches at both ends keep the logos centred.
    logos->addStretch();
    logos->addWidget(picture(this, "CalyxLogoLabel", "calyx_AboutLogoCalyx.png"));
    logos->addWidget(picture(this, "VelaLogoLabel", "calyx_AboutLogoVelaZN.png"));
    logos->addWidget(picture(this, "EditorLogoLabel", "calyx_AboutLogoEnsembleEditor.png"));
    logos->addStretch();
    column->addLayout(logos);
    column->addWidget(sunkenLine(this, "lowerLine"));

    // Needs okButton_, so it runs after the widgets exist, and before the size hint is taken.
    languageChange();
    resize(QSize(379, 228).expandedTo(minimumSizeHint()));
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::languageChange()
{
    setWindowTitle(tr("About"));
    okButton_->setText(tr("OK"));
}

void AboutDialog::execute()
{
    versionTextLabel_->setText(tr("CALYX-VELA ZN Ensemble Editor Ver: ") + QString::fromLatin1(kVersion));
    iconPixmapLabel_->setPixmap(NS_Utilities::loadPixmap(QStringLiteral("calyx_C-V_ZN_ENE_apri__win32-256_icon.png")));
    setWindowIcon(NS_Utilities::loadPixmap(QStringLiteral("calyx_C-V_ZN_ENE_apri__win16-256_icon.png")));
    // The parent can be destroyed while the modal loop runs and take this dialog with it. The
    // guarded pointer is then null, and the object must not be touched after exec.
    QPointer<AboutDialog> self(this);
    exec();
    if (self)
        deleteLater();
}
