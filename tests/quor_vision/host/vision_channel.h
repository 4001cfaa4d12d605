#pragma once

#include "channel/method_channel.h"
#include "channel/plugin_registrar.h"
#include "channel/plugin_registry.h"
#include "quor_vision/host/quor_vision_plugin.h"

#include "support/await.h"
#include "support/test_folder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace quorvale::test {

// The real vision plugin registered on its channel for one test, with a private folder for files.
class VisionChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _owner = std::make_unique<QObject>();
        host::PluginRegistrar registrar(QStringLiteral("QuorVisionPlugin"), _owner.get());
        host::QuorVisionPlugin::registerWith(registrar);
    }

    void TearDown() override
    {
        _owner.reset();
        PluginRegistry::instance().removeHandler(PluginRegistry::Side::Host, host::QuorVisionPlugin::kChannel);
    }

    static QVariant call(const QString &method, const QVariantMap &arguments = {})
    {
        return await(MethodChannel(host::QuorVisionPlugin::kChannel).invoke(method, arguments),
                     std::chrono::seconds(120));
    }

    // The code and message of a call that must fail.
    static std::pair<QString, QString> failure(const QString &method, const QVariantMap &arguments)
    {
        try {
            call(method, arguments);
        } catch (const PlatformException &e) {
            EXPECT_FALSE(e.details().isValid() && !e.details().isNull());
            return {e.code(), e.message()};
        }
        ADD_FAILURE() << method.toStdString() << " did not fail";
        return {};
    }

    // Saves the picture in the test's folder (PNG unless the name says JPEG) and gives its path.
    QString save(const QImage &image, const QString &name) const
    {
        const QString path = folder.file(name);
        EXPECT_TRUE(image.save(path, nullptr, 95)) << path.toStdString();
        return path;
    }

    TestFolder folder;

protected:
    QObject *owner() const { return _owner.get(); }

private:
    std::unique_ptr<QObject> _owner;
};

} // namespace quorvale::test
