#pragma once
// A label that acts as a link: blue, underlined, a hand cursor, and a click
// signal. Its text is plain text (an address from the web or a setting is
// shown as it is, never interpreted as markup); what a click opens is the
// owner's decision.
#include <QLabel>

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString &text = {}, QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
