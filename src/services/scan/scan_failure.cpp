#include "services/scan/scan_failure.h"

#include "channel/channel_answer.h"
#include "core/failure_text.h"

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
    } catch (const std::exception &e) {
        return failureText(e);
    } catch (const ChannelAnswerError &e) {
        // A malformed host answer is a fault of the program, no failure; what is known of it is shown.
        return e.message();
    } catch (...) {
        return {};
    }
}

} // namespace quorvale
