#include "cli/StoreNotices.h"

#include "profile/StoreNotice.h"

#include <json/json.h>
#include <ostream>
#include <set>

void PrintStoreNotices(std::ostream &err, bool json)
{
    const std::vector<StoreNotice> notices = storenotices::Take();
    // A list rebuilt in memory and then written says so twice; the later
    // notice (which knows where the damaged file went) is the one shown.
    std::set<std::string> shown;
    for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
        const std::string line = it->Text();
        if (!shown.insert(it->detail).second)
            continue;
        if (json) {
            Json::Value value;
            value["notice"] = StoreNotice::TextId(it->kind);
            value["message"] = line;
            if (!it->aside.empty())
                value["keptAs"] = it->aside.string();
            Json::StreamWriterBuilder builder;
            builder["indentation"] = "";
            err << Json::writeString(builder, value) << '\n';
        } else {
            err << "vornelctl: " << line << '\n';
        }
    }
}

void ForgetStoreNotices()
{
    storenotices::Take();
}
