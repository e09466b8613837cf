// Injected faults: counted, cleared, and each taken once even across threads.
#include "platform/soft/faults.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/headless/headless.h"

namespace {

// TakeFault gives back the injected code and uses up one of its times; 0 means no fault is left
// under that name.
TEST(Faults, CountTimesAndClear) {
  headless::Install();
  EXPECT_EQ(soft::TakeFault("Blt"), 0);
  soft::InjectFault("Blt", E_FAIL, 2);
  // A count of -1 does not run down, so the five takes below get the same code.
  soft::InjectFault("Flip", E_OUTOFMEMORY, -1);
  EXPECT_EQ(soft::TakeFault("Blt"), E_FAIL);
  EXPECT_EQ(soft::TakeFault("Blt"), E_FAIL);
  EXPECT_EQ(soft::TakeFault("Blt"), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(soft::TakeFault("Flip"), E_OUTOFMEMORY);
  // Injecting under a name already in use replaces its entry, so the endless fault ends here.
  soft::InjectFault("Flip", E_FAIL, 0);  // zero times: no fault at all
  EXPECT_EQ(soft::TakeFault("Flip"), 0);

  soft::InjectFault("Lock", E_FAIL);
  soft::ClearFaults();
  EXPECT_EQ(soft::TakeFault("Lock"), 0);

  soft::InjectFault("Lock", E_FAIL, -1);
  headless::Install();  // a fresh install starts without faults
  EXPECT_EQ(soft::TakeFault("Lock"), 0);
}

TEST(Faults, EachInjectedFailureIsTakenOnceAcrossThreads) {
  headless::Install();
  constexpr int kFaults = 1000;
  // Four threads make 4000 tries for 1000 faults, so the sum comes out right only if checking and
  // counting down are one step.
  soft::InjectFault("Play", E_FAIL, kFaults);
  std::vector<int> taken(4, 0);
  std::vector<std::thread> threads;
  for (int& count : taken)
    threads.emplace_back([&count] {
      for (int i = 0; i < kFaults; ++i)
        if (soft::TakeFault("Play") != 0) ++count;
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(taken[0] + taken[1] + taken[2] + taken[3], kFaults);
}

}  // namespace
