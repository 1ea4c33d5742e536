/*
 * Runs the receive of the preset voices as a small state machine between idle and running.
 * execute() shows the dialog only if the voices are missing; StartTransfer() arms the timer and
 * signals the core, whose progress reports re-arm it until 100 ends the run. An error report or a
 * silent core goes through stopTransfer(), which returns the buttons to idle and tells the core to
 * stop. running_ records whether a transfer is still open when the dialog closes.
 */
#include "transfer/PresetReceiveDialog.h"

#include "interfaces/IMemAPI.h"
#include "interfaces/IPrefsQuery.h"
#include "transfer/BulkErrorText.h"
#include "transfer/TransferWidgets.h"
#include "utilities/NS_Utilities.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The signals and slots are named as text, so renaming one in the class must be followed here; the
// compiler does not notice a mismatch.
const CoreLinks kLinks = {
    {CoreLink::FormSignalToCore, "1requestPresetVoiceBulk()", "2startBulkTransfer()"},
    kBulkProgressLink,
    kBulkRcvErrorLink,
    kStopBulkRequestLink,
};

bool presetVoicesStored(IMemAPI* memAPI)
{
    IPrefsQuery* prefs = memAPI->MAPI_prefs();
    // Without preferences the voices count as stored, so the user is not asked.
    return !prefs || prefs->GetPref(kPrefPresetVoicesStored).toInt() != 0;
}

} // namespace

PresetReceiveDialog::PresetReceiveDialog(QWidget* parent) : TransferForm(parent)
{
    setObjectName(QStringLiteral("PresetReceiveDialog"));
    auto* panel = placed<QWidget>(this, "layout9", {12, 12, 284, 146});
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(11, 11, 11, 11);
    row->setSpacing(6);
    textLabel_ = new QLabel(panel);
    textLabel_->setObjectName(QStringLiteral("textLabel1"));
    textLabel_->setAlignment(Qt::AlignTop);
    textLabel_->setWordWrap(true);
    row->addWidget(textLabel_);
    row->addItem(new QSpacerItem(20, 47, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("layout8"));
    buttons->setSpacing(6);
    closeButton_ = new QPushButton(panel);
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(closeButton_);
    buttons->addItem(new QSpacerItem(16, 30, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setupButton_ = new QPushButton(panel);
    setupButton_->setObjectName(QStringLiteral("SetupButton"));
    buttons->addWidget(setupButton_);
    buttons->addItem(new QSpacerItem(22, 30, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(buttons);

    // The bar and the status line share one place, as do Start and Stop, so the slots show one of
    // a pair and hide the other.
    progressBar_ = placed<QProgressBar>(this, "ReceiveProgressBar", {12, 172, 282, 22});
    status_ = placed<QLabel>(this, "Status", {10, 172, 291, 21});
    QPalette red = status_->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    status_->setPalette(red);
    status_->setAlignment(Qt::AlignCenter);
    status_->setText(QStringLiteral("textLabel1"));
    status_->hide();
    startButton_ = placed<QPushButton>(this, "StartButton", {112, 201, 82, 25});
    stopButton_ = placed<QPushButton>(this, "StopButton", {111, 201, 82, 25});
    languageChange();
    resize(QSize(303, 237).expandedTo(minimumSizeHint()));
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(startButton_, &QPushButton::clicked, this, &PresetReceiveDialog::StartTransfer);
    connect(stopButton_, &QPushButton::clicked, this, &PresetReceiveDialog::stopTransfer);
    connect(setupButton_, &QPushButton::clicked, this, &PresetReceiveDialog::launchSetup);
    timer_ = makeTimeoutTimer(SLOT(timeout()));
}

void PresetReceiveDialog::languageChange()
{
    setWindowTitle(tr("Receive Preset Voices"));
    textLabel_->setText(tr("Preset Voice data must be loaded.\nIn order to load Preset Voice data appropriate ports "
                           "must be selected. \nPress the \"Setup\" button and select the ports, then press the "
                           "\"Start\" button."));
    closeButton_->setText(tr("&Close"));
    closeButton_->setShortcut(QKeySequence(tr("Alt+C")));
    setupButton_->setText(tr("&Setup"));
    setupButton_->setShortcut(QKeySequence(tr("Alt+S")));
    startButton_->setText(tr("Start"));
    stopButton_->setText(tr("Stop"));
}

void PresetReceiveDialog::execute()
{
    // A local, not a member, so that it can still be handed to stopCoreTransfer() after runFrame()
    // has answered false.
    IMemAPI* used = nullptr;
    const bool alive = runFrame(kLinks, [this, &used](IMemAPI* memAPI) {
        used = memAPI;
        stopButton_->hide();
        if (!presetVoicesStored(memAPI))
            exec();
        // A dialog ended from its title bar or with Escape leaves no transfer behind: the
        // core stops requesting and gives the ports back to the thru.
        if (running_) {
            running_ = false;
            timer_->stop();
            emit stopBulkTransfer();
        }
    });
    if (!alive)
        stopCoreTransfer(used);
}

void PresetReceiveDialog::StartTransfer()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    closeButton_->setEnabled(false);
    setupButton_->setEnabled(false);
    stopButton_->show();
    startButton_->hide();
    progressBar_->show();
    status_->hide();
    // The timer and running_ are set before the signal: if the core reports 100 while the signal
    // is still being handled, the dialog ends up idle and nothing afterwards marks it as running
    // again.
    timer_->start(timings().firstReplyMs);
    running_ = true;
    emit startBulkTransfer();
}

void PresetReceiveDialog::stopTransfer()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    // Clears running_ as well, so execute() does not signal the stop a second time.
    returnToIdle();
    timer_->stop();
    emit stopBulkTransfer();
}

void PresetReceiveDialog::setProgress(int progress)
{
    // Off the GUI thread this posts the same call and returns; the widgets and the timer below are
    // touched on the GUI thread only.
    if (postedToGuiThread(callForm<PresetReceiveDialog, &PresetReceiveDialog::setProgress>, progress))
        return;
    // The timer limits the silence between reports, not the whole transfer: 40 starts a fresh
    // wait, 100 leaves it stopped.
    timer_->stop();
    showPercent(progressBar_, progress);
    if (progress == 100)
        returnToIdle();
    else
        timer_->start(timings().firstReplyMs);
}

void PresetReceiveDialog::getBulkRcvError(int progress)
{
    // 0 is dropped first, so a report without an error costs no post to the GUI thread.
    if (progress == 0 || postedToGuiThread(callForm<PresetReceiveDialog, &PresetReceiveDialog::getBulkRcvError>, progress))
        return;
    timer_->stop();
    stopTransfer();
    progressBar_->hide();
    const QString text = bulkErrorText(progress);
    if (!text.isEmpty())
        status_->setText(text);
    status_->show();
}

void PresetReceiveDialog::timeout()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    // Takes the same path as an error: the core is told to stop before the text appears.
    stopTransfer();
    progressBar_->hide();
    status_->setText(bulkTimeoutText());
    status_->show();
}

void PresetReceiveDialog::launchSetup()
{
    // Goes through the virtual setupDialog(), so a derived class decides what the Setup button
    // opens.
    setupDialog();
}

// Shared by completion and stop. It leaves the timer alone, so a caller must stop it, as
// setProgress() and stopTransfer() do.
void PresetReceiveDialog::returnToIdle()
{
    running_ = false;
    setupButton_->setEnabled(true);
    closeButton_->setEnabled(true);
    stopButton_->hide();
    startButton_->show();
}
