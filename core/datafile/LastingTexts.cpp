#include "core/datafile/LastingTexts.h"

#include "core/datafile/Gbk.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Enough for every date rule, time and setting a list holds (366 fixed dates,
// 39 other rules, some 740 lunar month-days, the single days of several
// years, 1,440 times, a few settings), with room for some others.
constexpr std::size_t kCapacity = 16384;

struct KeptText {
    QString owner; // holds the characters for the whole run
    bool clean = true;
};

struct Pool {
    std::mutex lock;
    std::unordered_map<std::string, KeptText> texts;
};

// Never destroyed: strings of kept texts may live until the program ends.
Pool &pool()
{
    static Pool *const kept = new Pool;
    return *kept;
}

QString lasting(const KeptText &kept)
{
    return QString::fromRawData(kept.owner.constData(), kept.owner.size());
}

} // namespace

QString LastingTexts::decode(QByteArrayView raw, bool *clean)
{
    if (raw.size() > kLongest)
        return Gbk::decode(raw.data(), raw.size(), clean);
    Pool &p = pool();
    const std::string key(raw.data(), std::size_t(raw.size()));
    const std::lock_guard<std::mutex> locked(p.lock);
    auto it = p.texts.find(key);
    if (it == p.texts.end()) {
        KeptText kept;
        kept.owner = Gbk::decode(raw.data(), raw.size(), &kept.clean);
        if (p.texts.size() >= kCapacity) {
            if (clean && !kept.clean)
                *clean = false;
            return kept.owner;
        }
        it = p.texts.emplace(key, std::move(kept)).first;
    }
    if (clean && !it->second.clean)
        *clean = false;
    return lasting(it->second);
}
