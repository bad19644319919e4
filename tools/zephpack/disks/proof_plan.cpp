// The prover's plan written as JSON by hand: a few strings, numbers and lists.
#include "proof_plan.h"

#include <cstdio>

namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x80) {
            // An escape is six characters and an end mark, 7 of the 8 bytes, as c is at most 0xff.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);  // a DOS byte, kept as its value
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string List(const std::vector<std::string>& items, const std::string& indent) {
    std::string out = "[";
    // Items go in unchanged, so the caller must pass them already encoded as JSON.
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ",\n" : "\n") + indent + "  " + items[i];
    return out + (items.empty() ? "]" : "\n" + indent + "]");
}

}  // namespace

std::string ProofPlanJson(const ProofPlan& plan, const DiskWalk& walk) {
    std::vector<std::string> images, steps;
    for (const std::string& image : plan.images) images.push_back(Quoted(image));
    for (const DiskStep& step : walk.steps) {
        // Steps on the stop line itself are kept. Breaking at the first later line relies on the
        // steps being in line order.
        if (walk.stop.line && step.line > walk.stop.line) break;  // never reached
        steps.push_back("{\"line\": " + std::to_string(step.line) + ", \"disk\": " + std::to_string(step.disk) +
                        ", \"wait\": " + Quoted(step.wait) + "}");
    }
    // Where the installation stops: its reason on the screen, then Escape.
    if (walk.stop.line)
        steps.push_back("{\"line\": " + std::to_string(walk.stop.line) + ", \"disk\": 0, \"wait\": " +
                        Quoted(walk.stop.wait) + ", \"stop\": " + Quoted(walk.stop.member) + "}");
    return "{\n  \"config\": " + Quoted(plan.config) + ",\n  \"images\": " + List(images, "  ") +
           ",\n  \"kb\": " + std::to_string(plan.kb) + ",\n  \"bypass\": " + (plan.bypass ? "true" : "false") +
           ",\n  \"directory\": " + Quoted(plan.directory) + ",\n  \"steps\": " + List(steps, "  ") + "\n}\n";
}
