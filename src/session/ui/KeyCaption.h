#pragma once
// One on-screen key caption ("F1 CQ", "Log QSO"): shows its caption and hint, reports a left click
// and a right mouse press, and never takes the keyboard focus from the entry fields.
// Main (GUI) thread only.

#include <QLabel>

namespace tarvex {

class KeyCaption : public QLabel {
    Q_OBJECT

public:
    explicit KeyCaption(const QString& caption, QWidget* parent = nullptr);

signals:
    void clicked();
    void rightPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tarvex
