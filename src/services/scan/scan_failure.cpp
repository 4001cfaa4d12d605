#include "services/scan/scan_failure.h"

#include "channel/channel_answer.h"
#include "services/metadata/metadata_exception.h"

namespace quorvale {

bool isReportedFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &) {
        return true;
    } catch (...) {
        return false;
    }
}

QString scanFailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const MetadataException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (const ChannelAnswerError &e) {
        return e.message();
    } catch (...) {
        return {};
    }
}

} // namespace quorvale
