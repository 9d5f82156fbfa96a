// The row-at-a-time links against trace_link, for every pixel of the frame.
#include "velumira/links.h"
#include "velumira/per_pixel.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

constexpr int last_column = 799;
constexpr int last_row = 599;
constexpr int hx = 399;  // screen centre
constexpr int hy = 299;

TEST(Links, EveryLinkOfTheFrameIsTheTracedOne) {
  velumira::LinkTables& tables = velumira::link_tables_for(last_column, last_row);
  int seen = 0, wrong = 0;
  for (int i = 0; i <= last_row; ++i) {
    const velumira::LinkTables::Row links = tables.links_of_row(i);
    for (int j = 0; j <= last_column; ++j) {
      const velumira::EyeLink traced = velumira::trace_link(j - hx, i - hy);
      const bool link_seen = links.step[j] < velumira::unseen;
      const int step = links.step[j] % velumira::unseen;
      seen += link_seen;
      if (link_seen != traced.seen_by_both || velumira::step_depth(step) != traced.depth ||
          links.x[j] != hx + traced.x || links.y[j] != hy + traced.y) {
        if (++wrong <= 10) ADD_FAILURE() << "link of (" << j << ", " << i << ")";
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(seen, 0);
}

// The tables worked out in double are those worked out in extended precision,
// entry for entry, for the area the program draws and both ways of looking;
// WebAssembly builds use double. When they differ, the links that differ are
// counted, row by row.
TEST(Links, DoubleGivesTheExtendedTables) {
  for (const bool cross_eyed : {false, true}) {
    SCOPED_TRACE(cross_eyed ? "cross-eyed" : "wall-eyed");
    velumira::LinkTables extended(last_column, last_row, cross_eyed, std::type_identity<velumira::extended>{});
    velumira::LinkTables in_double(last_column, last_row, cross_eyed, std::type_identity<double>{});
    if (extended == in_double) continue;
    int wrong = 0;
    for (int i = 0; i <= last_row; ++i) {
      const velumira::LinkTables::Row a = extended.links_of_row(i);
      const velumira::LinkTables::Row b = in_double.links_of_row(i);
      for (int j = 0; j <= last_column; ++j) {
        if (a.step[j] != b.step[j] || a.x[j] != b.x[j] || a.y[j] != b.y[j]) {
          if (++wrong <= 10) ADD_FAILURE() << "link of (" << j << ", " << i << ")";
        }
      }
    }
    ADD_FAILURE() << "the tables differ; links that differ: " << wrong;
  }
}

}  // namespace
