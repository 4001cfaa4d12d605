#pragma once

#include "app/startup/app_bound_model.h"

#include <QtQml/qqmlregistration.h>

namespace quorvale {

// Lets the root start a pass of the cover-feature indexer a few seconds after start, without
// waiting for it. QML: FeatureIndexing { app: App }.
class FeatureIndexing : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FeatureIndexing(QObject *parent = nullptr) : AppBoundModel(parent) {}

    // Nothing happens before the application has started.
    Q_INVOKABLE void start();

protected:
    void bind() override { emit changed(); }
};

} // namespace quorvale
