// One page of the settings sheet: its caption, its data exchange and the sheet's notifications.
#include "game/shell/ConfigPage.h"

#include "common/foundation/ui/FileDialog.h"
#include "game/shell/DataExchange.h"
#include "game/shell/ShellMessage.h"
#include "input/InputMethod.h"
#include "input/InputMethodManager.h"

#include <QComboBox>

// Keeps a page's members and its controls in step through UpdateData, which hands the derived
// page's DoDataExchange to DataExchange::Run. The first showing loads members into controls;
// leaving the page or applying it saves them back, and a refused value comes out as false. OnApply
// calls OnOK only after a successful save, so an override can rely on checked members.
ConfigPage::ConfigPage(int templateId, const QString& caption, QWidget* parent)
    : QWidget(parent), templateId_(templateId), caption_(caption) {
    setObjectName(QString::number(templateId));
}

bool ConfigPage::UpdateData(bool saveAndValidate) {
    return DataExchange::Run(this, saveAndValidate, [this](DataExchange& dx) { DoDataExchange(dx); });
}

void ConfigPage::OnInitDialog() {
    UpdateData(false);
}

void ConfigPage::OnSetActive() {}

bool ConfigPage::OnKillActive() {
    return UpdateData(true);
}

bool ConfigPage::OnApply() {
    if (!UpdateData(true)) {
        return false;
    }
    OnOK();
    return true;
}

void ConfigPage::OnOK() {}

void ConfigPage::OnCancel() {}

void ConfigPage::FillMethodNames(QComboBox* combo) {
    combo->clear();
    InputMethodManager* manager = InputMethodManager::GetInstance();
    for (std::size_t i = 0; i < manager->GetCount(); ++i) {
        combo->addItem(QString::fromStdU16String(manager->GetFactory(i)->Create()->GetName()));
    }
}

void ConfigPage::Guarded(const std::function<void()>& handler) {
    RunHandler(this, handler);
}

bool ConfigPage::BrowseFile(const std::u16string& filter, const std::u16string& initialFolder,
                            const std::u16string& defaultExtension, QString& path) {
    // Saves first because the load after the choice rewrites the controls from the members;
    // without it, text typed but not yet saved would be lost.
    UpdateData(true);
    // The dialog leaves the current directory alone, so there is nothing to restore afterwards.
    FileDialog dialog(this, filter, defaultExtension, initialFolder, true);
    if (dialog.DoModal() != 1) {
        return false;
    }
    path = QString::fromStdU16String(dialog.GetPathName());
    UpdateData(false);
    return true;
}
