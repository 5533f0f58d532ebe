#pragma once
// The Qt face of the `Prompter` seam: QMessageBox with the system's literal texts and buttons, and
// QFileDialog for the open and save dialogs. Main (GUI) thread only.

#include <QString>

#include "common/Prompter.h"

class QWidget;

namespace tarvex {

class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }

    PromptAnswer ask(PromptKind kind, const std::string& text, PromptButtons buttons) override;
    std::optional<std::filesystem::path> openFile(const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> saveFile(const FileDialogRequest& request) override;

    // "Caption|pattern|Caption|pattern" as the system writes filters, in Qt's "Caption (pattern);;" form.
    static QString qtFilter(const std::string& filter);

private:
    QWidget* m_owner;
};

}  // namespace tarvex
