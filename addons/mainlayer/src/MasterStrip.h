#pragma once
// The multi's common settings on the Part Mixer: master volume, four master EQ gains, the master
// effect switch, the master effect, chorus and reverb type selectors and a detail button. Bound
// with index 0; the selectors take their item texts from the core's value texts.

#include "StripForm.h"

class CDial;
class CFader;
class COnOffButton;
class CPopup;
class QFrame;

class MasterStrip : public StripForm {
    Q_OBJECT

public:
    // Without a name the strip is named after its class.
    explicit MasterStrip(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~MasterStrip() override;

public slots:
    // Keeps the memory API and has the core announce the document name again.
    virtual void setMemAPI(IMemAPI* api);
    virtual void openDetail();
    // Gives every selector below the strip the value texts of its parameter's whole range.
    virtual void initComboBoxesFromMemAPI();

signals:
    void openMasterDetail();

protected slots:
    // Texts and named addresses, through the translation of the class's context.
    virtual void languageChange();

private:
    // "text;" for every value of the proxy's range, with the texts of its bound address.
    QString valueTexts(const class TMemProxy& proxy) const;

    QFrame* m_background = nullptr;
    COnOffButton* m_detailButton = nullptr;
    CDial* m_eqHighMid = nullptr;
    CDial* m_eqHigh = nullptr;
    COnOffButton* m_effectSwitch = nullptr;
    CFader* m_fader = nullptr;
    CPopup* m_effectType = nullptr;
    CPopup* m_chorusType = nullptr;
    CPopup* m_reverbType = nullptr;
    CDial* m_eqLow = nullptr;
    CDial* m_eqLowMid = nullptr;

};
