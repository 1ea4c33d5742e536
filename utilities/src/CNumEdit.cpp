/*
 * Edits a number in place, in a frameless line edit laid over the owner widget. The box is made on
 * first use and later found again by its object name. doEdit fills and shows it; Return leads to
 * acceptInput, which emits numberProposed, while losing the focus leads to abortInput, which hides
 * the box without a proposal.
 */
#include "utilities/CNumEdit.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace NS_Utilities {

namespace {

// One edit box per owner, whatever the number of editors: it is found again by this name.
const char* const kEditBoxName = "private.orvane/fw/dynamic_edit_control";

constexpr QChar kEuroSign(0x20AC);

} // namespace

CNumEdit::CNumEdit(QWidget* owner, const char* name)
    : QObject(owner)
{
    setObjectName(QString::fromUtf8(name));
}

QLineEdit* CNumEdit::editBox()
{
    auto* owner = qobject_cast<QWidget*>(parent());
    if (!owner)
        return nullptr;
    if (auto* box = owner->findChild<QLineEdit*>(kEditBoxName))
        return box;

    auto* box = new QLineEdit(owner);
    box->setObjectName(kEditBoxName);
    QPalette colours = box->palette();
    const QColor foreground = owner->palette().color(owner->foregroundRole());
    const QColor background = owner->palette().color(owner->backgroundRole());
    colours.setColor(QPalette::Text, foreground);
    colours.setColor(QPalette::WindowText, foreground);
    colours.setColor(QPalette::Base, background);
    colours.setColor(QPalette::Window, background);
    box->setPalette(colours);
    box->setFrame(false);
    box->setMaxLength(5);
    box->setGeometry(owner->rect());
    box->setFocusPolicy(Qt::ClickFocus);
    box->setAlignment(Qt::AlignCenter);
    // The validator also guards Return: QLineEdit emits returnPressed only for text that its
    // validator accepts.
    box->setValidator(new QDoubleValidator(-99999.9, 99999.9, 5, this));
    box->hide();
    box->installEventFilter(this);
    connect(box, &QLineEdit::returnPressed, this, &CNumEdit::acceptInput);
    return box;
}

bool CNumEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Without the visibility test, a focus loss that follows the hiding in acceptInput would run
    // abortInput too and pull the focus to the owner.
    if (event->type() == QEvent::FocusOut && watched->objectName() == QLatin1String(kEditBoxName)
        && static_cast<QWidget*>(watched)->isVisible())
        abortInput();
    return QObject::eventFilter(watched, event);
}

void CNumEdit::doEdit(const QString& text, const char* format)
{
    QLineEdit* box = editBox();
    if (!box)
        return;
    QString shown = text;
    // Cuts a unit off at its first letter: "12.5dB" becomes "12.5", which the format "%.2f" then
    // shows as "12.50". Text that is no number converts to 0.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].isLetter()) {
            shown.truncate(i);
            break;
        }
    }
    // The euro sign is no letter, so it survives the loop above; a text holding it is shown
    // without being formatted.
    if (!shown.contains(kEuroSign))
        shown = QString::asprintf(format, shown.toDouble());
    box->setText(shown);
    box->selectAll();
    box->show();
    box->setFocus();
}

void CNumEdit::abortInput()
{
    QLineEdit* box = editBox();
    if (!box)
        return;
    box->hide();
    if (auto* owner = qobject_cast<QWidget*>(parent()))
        owner->setFocus();
}

void CNumEdit::acceptInput()
{
    QLineEdit* box = editBox();
    if (!box)
        return;
    bool ok = false;
    const double value = box->text().toDouble(&ok);
    // Emitted before the box is hidden, so directly connected slots run while it is still showing.
    emit numberProposed(ok ? value : 0.0);
    box->hide();
}

} // namespace NS_Utilities
