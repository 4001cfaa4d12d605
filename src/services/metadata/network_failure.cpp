/*
 * Sorts network errors into a few kinds and turns them into text for the user or into an exception
 * value for a catalogue client. networkFailure does the sorting; describeNetworkError maps its
 * result to a localized sentence, which NetworkError::userText and serviceUnreachable both use.
 * retriesAfter looks at the kind alone, so a new kind needs a decision there as well as in the
 * switch of describeNetworkError. No state is kept between calls.
 */
#include "services/metadata/network_failure.h"

#include "l10n/l10n_lookup.h"

#include <array>
#include <utility>

namespace quorvale {
namespace {

// An empty result means that the code alone does not settle the kind, and networkFailure goes on
// to the words of the text. Returning NetworkFailure::other from the default would cut that second
// look off.
std::optional<NetworkFailure> failureOfCode(QNetworkReply::NetworkError code)
{
    using E = QNetworkReply;
    switch (code) {
    case E::TimeoutError:
    case E::ProxyTimeoutError:
        return NetworkFailure::timeout;
    case E::SslHandshakeFailedError:
    case E::InsecureRedirectError:
        return NetworkFailure::insecure;
    case E::HostNotFoundError:
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::ProxyNotFoundError:
        return NetworkFailure::offline;
    case E::RemoteHostClosedError:
    case E::OperationCanceledError:
    case E::ProxyConnectionClosedError:
        return NetworkFailure::aborted;
    case E::ConnectionRefusedError:
    case E::ProxyConnectionRefusedError:
        return NetworkFailure::refused;
    default:
        return std::nullopt;
    }
}

// The words platforms use for each kind, tried in this order.
const std::array<std::pair<NetworkFailure, std::array<const char *, 5>>, 5> wordsOfKinds{{
    {NetworkFailure::insecure, {"handshake", "certificate"}},
    {NetworkFailure::offline,
     {"failed host lookup", "network is unreachable", "no address associated", "offline", "internet connection appears"}},
    {NetworkFailure::aborted, {"connection reset", "connection closed", "broken pipe", "connection abort"}},
    {NetworkFailure::refused, {"connection refused"}},
    {NetworkFailure::timeout, {"timed out"}},
}};

} // namespace

NetworkFailure networkFailure(const std::exception &error)
{
    QString text;
    if (const auto *network = dynamic_cast<const NetworkError *>(&error)) {
        // Read before the code, so a request stopped by its own time-out counts as timeout even if
        // it carries OperationCanceledError, which would otherwise make it aborted.
        if (network->cause() == NetworkError::Cause::timeout)
            return NetworkFailure::timeout;
        if (network->cause() == NetworkError::Cause::tooLarge)
            return NetworkFailure::tooLarge;
        if (const auto kind = failureOfCode(network->code()))
            return *kind;
        text = network->text();
    } else {
        text = QString::fromUtf8(error.what());
    }
    // The table's words are lower case, so the text has to be as well: "Connection reset by peer"
    // then gives aborted. The first hit wins, so "Connection closed during handshake" is insecure,
    // not aborted. Rows with fewer than five words end in null pointers, which the loop skips.
    text = text.toLower();
    for (const auto &[kind, words] : wordsOfKinds)
        for (const char *word : words)
            if (word && text.contains(QLatin1String(word)))
                return kind;
    return NetworkFailure::other;
}

QString describeNetworkError(const std::exception &error)
{
    const AppLocalizations &l10n = currentL10n();
    switch (networkFailure(error)) {
    case NetworkFailure::timeout:
        return l10n.metadataNetworkTimeout();
    case NetworkFailure::insecure:
        return l10n.metadataNetworkInsecure();
    case NetworkFailure::offline:
        return l10n.metadataNetworkOffline();
    case NetworkFailure::aborted:
        return l10n.metadataNetworkAborted();
    case NetworkFailure::refused:
        return l10n.metadataNetworkRefused();
    // serviceUnreachable gives tooLarge a text of its own before it gets here; for other callers
    // it reads as the general failure.
    case NetworkFailure::tooLarge:
    case NetworkFailure::other:
        break;
    }
    return l10n.metadataNetworkOther();
}

QString NetworkError::userText() const
{
    return describeNetworkError(*this);
}

bool retriesAfter(NetworkFailure failure)
{
    return failure == NetworkFailure::aborted || failure == NetworkFailure::timeout || failure == NetworkFailure::other;
}

MetadataException serviceUnreachable(const QString &service, const std::exception &error)
{
    if (networkFailure(error) == NetworkFailure::tooLarge)
        return MetadataException(currentL10n().metadataAnswerTooLarge(service));
    return MetadataException(currentL10n().metadataServiceUnreachable(service, describeNetworkError(error)),
                             {.offline = true});
}

} // namespace quorvale
