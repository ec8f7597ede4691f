#pragma once
// What a listing run needs of its progress window: the step text, the bar,
// the caption, the logo, and whether the user has closed it. frmList is the
// real one; tests record what a run shows.
#include <QImage>
#include <QString>

class ListingView {
public:
    virtual ~ListingView() = default;
    // Shows `text` as the current step; `step` also moves the bar on by one.
    // Pending window events run, so the window repaints and can be closed.
    virtual void SetProgress(const QString &text, bool step) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    virtual int progressValue() const = 0;
    virtual int progressMaximum() const = 0;
    virtual void setCaption(const QString &caption) = 0;
    // The program's logo, which documents carry; null when it is missing.
    virtual QImage logo() const = 0;
    // True once the user has closed the window: the run stops and keeps nothing.
    virtual bool stopped() const = 0;
};
