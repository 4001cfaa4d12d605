// Later.call defers a function to the event loop and runs it once however often it was asked for,
// as Qt.callLater does.
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>
#include <memory>

namespace quorvale {
namespace {

TEST(CallLater, RunsOnceWhenTheEventLoopNextRuns)
{
    QQmlEngine engine;
    // The import path has to be set before setData, which compiles the source and resolves its
    // imports.
    engine.addImportPath(QStringLiteral(QUORVALE_QML_IMPORT_DIR));
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport Quorvale\nQtObject {\n"
                      "  property int runs: 0\n"
                      "  property int other: 0\n"
                      "  function bump() { runs += 1 }\n"
                      "  Component.onCompleted: { Later.call(bump); Later.call(bump); Later.call(() => other += 1) }\n"
                      "}\n",
                      QUrl());
    // Component.onCompleted runs inside create(), so all three requests are pending when it
    // returns, while both counters still read 0.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("runs").toInt(), 0);

    QCoreApplication::processEvents();
    EXPECT_EQ(object->property("runs").toInt(), 1);
    // The arrow function is a different function from bump, so it gets its own run instead of
    // being merged with the two requests for bump.
    EXPECT_EQ(object->property("other").toInt(), 1);

    // This calls bump directly, without Later. A total of 2 shows that the earlier requests left
    // no second run pending.
    QMetaObject::invokeMethod(object.get(), "bump");
    QCoreApplication::processEvents();
    EXPECT_EQ(object->property("runs").toInt(), 2);
}

}  // namespace
}  // namespace quorvale
