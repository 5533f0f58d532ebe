#pragma once
// The pool information window: the contest's pool header as seven lines, modal, Esc closes it.
// Main (GUI) thread only.

#include <QDialog>

#include <filesystem>

#include "session/ContestCatalogue.h"

class QPlainTextEdit;

namespace tarvex {

class TfmPoolInfo : public QDialog {
    Q_OBJECT

public:
    explicit TfmPoolInfo(QWidget* parent = nullptr);
    void prepare(ContestId contest, const std::filesystem::path& poolFile);
    QPlainTextEdit* memo() const { return m_memo; }

private:
    QPlainTextEdit* m_memo = nullptr;
};

}  // namespace tarvex
