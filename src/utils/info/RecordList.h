#pragma once

#include <memory>
#include <vector>

namespace utils::info {

// The one list of every record of a kind made from the configuration (screens, popups, data files), in
// the order they were made, with the look-ups the kinds share. A record type derives from
// RecordList<itself>; the live list is the current game session's and reset() of the type empties it.
template <class Record>
class RecordList {
  public:
    using Ptr = std::shared_ptr<Record>;

    static const std::vector<Ptr>& list() { return records(); }
    // Trades the live list for `other` (a game session keeps its own while another's is live).
    static void swapList(std::vector<Ptr>& other) { records().swap(other); }

    // The first record whose `field` equals `value`, or null.
    template <class Member, class Value>
    static Ptr findFirst(Member Record::*field, const Value& value) {
        for (const auto& record : records())
            if ((*record).*field == value) return record;
        return nullptr;
    }
    // Every record whose `field` equals `value`, in order.
    template <class Member, class Value>
    static std::vector<Ptr> findAll(Member Record::*field, const Value& value) {
        std::vector<Ptr> found;
        for (const auto& record : records())
            if ((*record).*field == value) found.push_back(record);
        return found;
    }
    // The `field` of every record, in order.
    template <class Member>
    static std::vector<Member> collect(Member Record::*field) {
        std::vector<Member> values;
        values.reserve(records().size());
        for (const auto& record : records()) values.push_back((*record).*field);
        return values;
    }

  protected:
    static Ptr append(Ptr record) {
        records().push_back(record);
        return record;
    }
    static void clearList() { records().clear(); }

  private:
    static std::vector<Ptr>& records() {
        static std::vector<Ptr> all;
        return all;
    }
};

}  // namespace utils::info
