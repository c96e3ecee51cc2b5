/*
 * Flattens a read's outcome into one log line: a failed read yields only its error, a successful
 * one its issues in the order recorded.
 */
#include "platform/json/json_result.h"

namespace engine::json {

std::string Describe(const ReadResult& result) {
    if (!result.ok) return result.error.empty() ? std::string("not a JSON object") : result.error;
    std::string line;
    for (const FieldIssue& issue : result.issues) {
        if (!line.empty()) line += "; ";
        line += issue.field.empty() ? std::string("(top)") : issue.field;
        line += ": ";
        line += issue.problem;
    }
    return line;
}

}  // namespace engine::json
