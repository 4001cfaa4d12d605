#pragma once

#include "app/startup/app_bound_model.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// What the shelf screens' models share: they read what they show from the running application's
// providers, bound again whenever the application (re)starts. Without a started application they
// show nothing and change nothing.
class ShelfScreenBase : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ShelfScreenBase(QObject *parent = nullptr);

protected:
    // Called with the container to read from, or null when there is none (any more); not again
    // while the container stays the same.
    virtual void bind(Providers *providers) = 0;

private:
    void bind() final;

    QPointer<Providers> _bound;
};

} // namespace quorvale
