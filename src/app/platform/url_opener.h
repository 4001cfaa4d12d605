#pragma once

#include <QCoroTask>
#include <QUrl>

namespace quorvale {

// Opens an address in another application (browser, mail application), never inside this one.
// Answers whether that worked; failures of the platform pass to the caller unchanged.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual QCoro::Task<bool> open(QUrl url) = 0;
};

// The desktop's opener (xdg-open and friends, through Qt).
class DesktopUrlOpener : public UrlOpener {
public:
    QCoro::Task<bool> open(QUrl url) override;
};

} // namespace quorvale
