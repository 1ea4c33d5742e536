#pragma once
// The Common Detail form: a header with eight tab buttons over a stack of eight pages built from
// the Common Detail page table. Beyond binding it names the effect parameters after the current
// effect types (hiding those a type does not use), shows the arpeggio type's name, edits the
// multi name as text and fills its popups from the parameters' value texts. Everything that
// needs the memory API does nothing while memapi() is null.

#include "detailpages/DetailForm.h"
#include "detailpages/PageBuilder.h"

#include <QString>
#include <QWidget>

#include <array>

class CDial;
class COnOffButton;
class CSimpleNotifier;
class CTextSlider;
class IMemAPI;
class QLineEdit;
class QStackedWidget;

class CommonDetail : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPages = 8;
    // The highest arpeggio type that has a name.
    static constexpr int kLastArpeggioType = 1786;

    explicit CommonDetail(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // Button n on and the others off; page n shown when n is a page, else the shown page stays.
    virtual void setTab(int n);
    virtual IMemAPI* memapi() const { return nullptr; }

    QStackedWidget* pageStack() const { return m_form.pages; }
    COnOffButton* tabButton(int n) const { return m_form.tabs[static_cast<std::size_t>(n)]; }
    const std::vector<PageRecord>& builtPages() const { return m_built; }
    QLineEdit* nameEdit() const { return m_nameEdit; }

public slots:
    void comboSelection(int value);
    // Captions and visibility of the effect parameters of page p.
    void updateParameterNames(int p);
    void initComboBoxesFromMemAPI();
    void connectMemAPI();
    void arpChanged(int value);
    void commonNameChanged(int value);
    void commonNameEnterPressed();
    void OnEQShape1Changed(int value);
    void OnPartArpSwChanged(int value);

signals:
    void arpClick();
    void arpTextChanged(const QString& text);
    void nameTextChanged(const QString& text);

protected:
    virtual void languageChange();

private:
    void buildForm();
    void init();
    void updateAllParameterNames();
    void deleteNotifiers();
    CSimpleNotifier* notifier(const QString& namedAddress, int index, const char* slot);

    DetailFormWidgets m_form;
    std::vector<PageRecord> m_built;

    QString m_currentName;
    QLineEdit* m_nameEdit = nullptr;
    std::array<CSimpleNotifier*, 10> m_nameNotifiers{};
    CSimpleNotifier* m_arpTypeNotifier = nullptr;
    CSimpleNotifier* m_eqShape1Notifier = nullptr;
    std::array<CSimpleNotifier*, 16> m_partArpNotifiers{};
    CTextSlider* m_eqFreq1Slider = nullptr;
    CDial* m_eqFreq1Dial = nullptr;
    COnOffButton* m_arpSwitchButton = nullptr;
};
