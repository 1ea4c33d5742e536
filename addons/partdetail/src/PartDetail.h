#pragma once
// The Part Detail form: a header with the part number and seven tab buttons over a stack of seven
// pages built from the Part Detail page table, every control relative to the part shown. It shows
// the part's bank and voice names and hides the controls of parameters that the part's voice
// does not have. Everything that needs the memory API does nothing while memapi() is null.

#include "addons/PartVoiceNotifiers.h"
#include "detailpages/DetailForm.h"
#include "detailpages/PageBuilder.h"

#include <QWidget>

class COnOffButton;
class IMemAPI;
class QLabel;
class QStackedWidget;

class PartDetail : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPages = 7;

    explicit PartDetail(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    virtual void setTab(int n);
    virtual IMemAPI* memapi() const { return nullptr; }

    int partIndex() const { return m_partIndex; }
    QStackedWidget* pageStack() const { return m_form.pages; }
    COnOffButton* tabButton(int n) const { return m_form.tabs[static_cast<std::size_t>(n)]; }
    QLabel* partNumber() const { return m_partNumber; }
    const std::vector<PageRecord>& builtPages() const { return m_built; }

public slots:
    // The part number shown and the part the notifiers follow; parts 0 to 15.
    virtual void setLayerNumber(int part);
    void connectMemAPI(IMemAPI*);
    // Names and control visibility for the part's current voice.
    void voicesChanged(int value);

signals:
    void bankTextChanged(const QString& text);
    void voiceTextChanged(const QString& text);
    void voiceClick();

protected:
    virtual void languageChange();

private:
    void buildForm();
    void init();

    DetailFormWidgets m_form;
    QLabel* m_partNumber = nullptr;
    std::vector<PageRecord> m_built;
    int m_partIndex = 0;
    PartVoiceNotifiers m_voiceNotifiers;
};
