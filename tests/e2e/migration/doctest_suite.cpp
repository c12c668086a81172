// A suite written for doctest. tests/e2e builds it only as doctest.sed ports it, as
// ported_doctest, and with PORTED_FAULTY as the failing twin ported_doctest_faulty.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace {

// The code under test.
class Inventory {
  public:
    void add(const std::string& item, int count) {
        // Checked before the map is touched, so a refused item leaves no entry and every stored
        // count is positive.
        if (count <= 0) throw std::invalid_argument("count must be positive");
#ifdef PORTED_FAULTY
        // Replaces the count: 2 bolts and then 3 give 3, where the test expects 5.
        counts_[item] = count;
#else
        // A missing item starts at zero through operator[], so adding 2 and then 3 gives 5.
        counts_[item] += count;
#endif
    }
    int count(const std::string& item) const {
        // find adds no entry, as operator[] would, so an unknown item throws instead of reading as
        // zero.
        const auto found = counts_.find(item);
        if (found == counts_.end()) throw std::out_of_range("no " + item);
        return found->second;
    }
    double share(const std::string& item) const {
        int total = 0;
        for (const auto& entry : counts_) total += entry.second;
        // count throws for an unknown item before the division, so an empty inventory never
        // divides by zero. The cast keeps the fraction: 5 of 10 gives 0.5, not 0.
        return static_cast<double>(count(item)) / total;
    }

  private:
    std::map<std::string, int> counts_;
};

}  // namespace

TEST_CASE("adding items") {
    Inventory inventory;
    inventory.add("bolt", 2);
    inventory.add("bolt", 3);
    CHECK(inventory.count("bolt") == 5);
    CHECK_EQ(inventory.count("bolt"), 5);
    REQUIRE_MESSAGE(inventory.count("bolt") > 0, "bolts were added");
    SUBCASE("another item") {
        // The test case restarts for each subcase, so these nuts join exactly five bolts and are
        // absent from the subcase below.
        inventory.add("nut", 5);
        CHECK(inventory.share("nut") == doctest::Approx(0.5));
        CHECK_MESSAGE(inventory.count("nut") == 5, "nuts: " << inventory.count("nut"));
    }
    SUBCASE("a share of one") {
        CAPTURE(inventory.count("bolt"))
        CHECK(inventory.share("bolt") == doctest::Approx(1.0).epsilon(0.001));
    }
}

TEST_CASE("refusing items") {
    Inventory inventory;
    CHECK_THROWS_AS(inventory.add("bolt", 0), std::invalid_argument);
    CHECK_THROWS_WITH_AS(inventory.count("nut"), "no nut", std::out_of_range&);
    CHECK_THROWS_WITH(inventory.add("nut", -1), "count must be positive");
    CHECK_NOTHROW(inventory.add("nut", 1));
    REQUIRE_THROWS(inventory.count("washer"));
}

TEST_CASE("counting") {
    Inventory inventory;
    for (int round = 1; round <= 3; ++round) {
        INFO("round " << round);
        inventory.add("gear", 1);
        // The count equals the round each time. In the twin it stays at 1, so round 2 fails.
        CHECK_GE(inventory.count("gear"), round);
    }
    // WARN reports a false condition without failing the test.
    WARN(inventory.count("gear") > 2);
    CHECK_FALSE(inventory.count("gear") == 0);
}

SCENARIO("restocking") {
    GIVEN("an empty shelf") {
        Inventory inventory;
        WHEN("a box arrives") {
            inventory.add("pin", 10);
            THEN("the pins are there") {
                CHECK(inventory.count("pin") == 10);
            }
        }
    }
}

TEST_CASE("shares are exact" * doctest::may_fail()) {
    Inventory inventory;
    inventory.add("a", 1);
    inventory.add("b", 2);
    // 1 / 3 is 0.333..., not 0.33, so the exact comparison fails and may_fail tolerates it.
    CHECK(inventory.share("a") == 0.33);
}

TEST_CASE("a missing item is no item" * doctest::should_fail()) {
    Inventory inventory;
    // count throws instead of returning 0; that exception is the failure should_fail requires.
    CHECK(inventory.count("ghost") == 0);
}
