#pragma once
// The seam through which the core asks the operator: message boxes with the system's literal texts
// and buttons, and open/save file dialogs. The core never shows a window itself; the Qt
// implementation lives in the UI layer and tests script the answers. Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvex {

enum class PromptKind { Error, Confirmation, Notice };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
// What the operator answered; closing a box without a button counts as Cancel (or No for a
// box without Cancel).
enum class PromptAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    std::string title;                 // empty: the platform's default title
    std::string filter;                // "Caption|pattern|Caption|pattern", as the system writes it
    std::filesystem::path folder;      // where the dialog opens
    std::string proposedName;          // file name put into the dialog, may be empty
    std::string defaultExtension;      // without the dot; empty: none
};

class Prompter {
public:
    virtual ~Prompter() = default;

    virtual PromptAnswer ask(PromptKind kind, const std::string& text, PromptButtons buttons) = 0;
    virtual std::optional<std::filesystem::path> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::filesystem::path> saveFile(const FileDialogRequest& request) = 0;

    // The shapes the system uses most.
    PromptAnswer error(const std::string& text) { return ask(PromptKind::Error, text, PromptButtons::OkCancel); }
    void notice(const std::string& text) { ask(PromptKind::Notice, text, PromptButtons::Ok); }
    PromptAnswer confirm(const std::string& text, PromptButtons buttons)
    {
        return ask(PromptKind::Confirmation, text, buttons);
    }
};

}  // namespace tarvex

namespace tarvex {

// Passes each distinct message on once and swallows its repeats: for checks that run at every
// activation of a window, where a box would re-activate the window and come back for ever.
class OnceOnlyPrompter final : public Prompter {
public:
    explicit OnceOnlyPrompter(Prompter& shown) : m_shown(shown) {}
    // Once the fault has been mended, its message is shown again should it come back.
    void forget() { m_seen.clear(); }
    PromptAnswer ask(PromptKind kind, const std::string& text, PromptButtons buttons) override
    {
        for (const auto& seen : m_seen)
            if (seen == text)
                return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel ? PromptAnswer::No
                                                                                                : PromptAnswer::Ok;
        m_seen.push_back(text);
        return m_shown.ask(kind, text, buttons);
    }
    std::optional<std::filesystem::path> openFile(const FileDialogRequest& request) override
    {
        return m_shown.openFile(request);
    }
    std::optional<std::filesystem::path> saveFile(const FileDialogRequest& request) override
    {
        return m_shown.saveFile(request);
    }

private:
    Prompter& m_shown;
    std::vector<std::string> m_seen;
};

}  // namespace tarvex
