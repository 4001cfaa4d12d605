/*
 * Answers the background channel by recording a job's title, progress and outcome and by keeping
 * an activity record between "begin" and "end". registerWith creates the plugin and serve routes
 * the channel's calls to handle, which reads arguments through type-checked helpers and replies
 * once per call. A "begin" closes an activity that is still held before opening the next, so the
 * begun count exceeds the ended count by one while an activity is held and equals it otherwise.
 */
#include "quor_background/host/quor_background_plugin.h"

namespace quorvale::host {
namespace {

// An argument of the listed type, else none.
std::optional<QString> textArgument(const QVariantMap &arguments, const QString &key)
{
    const QVariant value = arguments.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> integerArgument(const QVariantMap &arguments, const QString &key)
{
    const QVariant value = arguments.value(key);
    // Only these integer types count; a number that arrives as a double is treated as absent.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

std::optional<bool> boolArgument(const QVariantMap &arguments, const QString &key)
{
    const QVariant value = arguments.value(key);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

} // namespace

QuorBackgroundPlugin::QuorBackgroundPlugin(QObject *parent) : QObject(parent) {}

void QuorBackgroundPlugin::registerWith(PluginRegistrar &registrar)
{
    // The registrar's owner becomes the QObject parent and deletes the plugin with itself.
    auto *plugin = new QuorBackgroundPlugin(registrar.owner());
    plugin->serve(registrar.channel(kChannel));
}

void QuorBackgroundPlugin::serve(const HostChannel &channel)
{
    // The handler captures this, so the plugin has to live as long as calls can arrive through it.
    channel.setMethodCallHandler([this](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
        handle(call, std::move(reply));
    });
}

void QuorBackgroundPlugin::handle(const MethodCall &call, std::shared_ptr<MethodReply> reply)
{
    const QVariantMap &args = call.arguments;
    if (call.method == QLatin1String("capabilities")) {
        reply->success(QVariantMap{{QStringLiteral("continuedProcessing"), false}});
    } else if (call.method == QLatin1String("begin")) {
        // A new job starts from defaults: an absent or wrongly typed argument clears the field
        // instead of keeping the previous job's value.
        _title = textArgument(args, QStringLiteral("title")).value_or(QString());
        _subtitle = textArgument(args, QStringLiteral("subtitle")).value_or(QString());
        _total = integerArgument(args, QStringLiteral("total")).value_or(0);
        _completed = 0;
        // _finishedSuccess keeps its earlier value here, so it has meaning only while _finished is
        // true.
        _finished = false;
        endActivity();
        beginActivity();
        reply->success(QStringLiteral("appNap"));
    } else if (call.method == QLatin1String("update")) {
        // Unlike "begin", an update changes only the fields that arrive with the right type.
        if (const auto completed = integerArgument(args, QStringLiteral("completed")))
            _completed = *completed;
        if (const auto total = integerArgument(args, QStringLiteral("total")))
            _total = *total;
        if (const auto subtitle = textArgument(args, QStringLiteral("subtitle")))
            _subtitle = *subtitle;
        reply->success();
    } else if (call.method == QLatin1String("end")) {
        _finished = true;
        // Without a boolean "success" the job counts as failed.
        _finishedSuccess = boolArgument(args, QStringLiteral("success")).value_or(false);
        endActivity();
        reply->success();
    } else {
        reply->notImplemented();
    }
}

void QuorBackgroundPlugin::beginActivity()
{
    // The counter is raised first, so ids start at 1 and match the number of activities begun.
    _activity = Activity{++_begun, _title.isEmpty() ? QStringLiteral("Quorvale") : _title};
}

void QuorBackgroundPlugin::endActivity()
{
    // An "end" without a "begin", or a repeated one, leaves the ended count unchanged.
    if (!_activity)
        return;
    _activity.reset();
    ++_ended;
}

} // namespace quorvale::host
