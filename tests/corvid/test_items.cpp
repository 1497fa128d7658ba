// Items file: the ignore and use passes, and that their marks never stay behind.

#include <gtest/gtest.h>

#include "corvid/diffcreator.h"
#include "corvid/itemsfile.h"
#include "corvidtest.h"

namespace {

const char* kConfig =
    R"(<zelom3><Net name="n"><If name="eth0" ip="1"/><If name="eth1" ip="2"/><Route/></Net>)"
    R"(<Serial name="s" a="1"/><Log><Item name="x"/><Item name="y"/></Log></zelom3>)";

std::string narrowed(const std::string& items, bool use) {
  auto config = corvidtest::load(kConfig);
  auto itemsDoc = corvidtest::load(items);
  corvid::ItemsFile file(itemsDoc);
  if (use) {
    file.usePass(config);
  } else {
    file.ignorePass(config);
  }
  return corvidtest::flatChildren(config.root);
}

TEST(ItemsFile, IgnorePass) {
  // A childless top-level element removes its counterpart; one with children leads the way.
  EXPECT_EQ(narrowed(R"(<any><Serial name="S" @ignore=""/><Net name="n" @ignore="1"><If name="eth1"/></Net></any>)", false),
            R"(<Net name="n"><If name="eth0" ip="1"/><Route/></Net><Log><Item name="x"/><Item name="y"/></Log>)");
  // "all" below the top level removes every same-named child whatever its keys.
  EXPECT_EQ(narrowed(R"(<any><Log @ignore="1"><Item @ignore="all"/></Log></any>)", false),
            R"(<Net name="n"><If name="eth0" ip="1"/><If name="eth1" ip="2"/><Route/></Net><Serial name="s" a="1"/><Log/>)");
  // Top-level elements without "@ignore" take no part.
  EXPECT_EQ(narrowed(R"(<any><Serial name="s"/><Log><Item @ignore="all"/></Log></any>)", false),
            corvidtest::flatChildren(corvidtest::load(kConfig).root));
}

TEST(ItemsFile, UsePass) {
  EXPECT_EQ(narrowed(R"(<any><Net name="n" @use=""><If name="eth0"/></Net><Serial name="s" @use=""/></any>)", true),
            R"(<Net name="n"><If name="eth0" ip="1"/></Net><Serial name="s" a="1"/>)");
  // Nothing designated whole: nothing removed, and no "@use" left behind.
  EXPECT_EQ(narrowed(R"(<any><Net name="n" @use=""><If name="eth9"/></Net></any>)", true),
            corvidtest::flatChildren(corvidtest::load(kConfig).root));
  EXPECT_EQ(narrowed(R"(<any><Serial name="s"/></any>)", true),
            corvidtest::flatChildren(corvidtest::load(kConfig).root));
}

TEST(ItemsFile, NarrowsACreatedDifference) {
  const std::string changed =
      R"(<zelom3><Net name="n"><If name="eth0" ip="9"/><If name="eth1" ip="9"/><Route/></Net>)"
      R"(<Serial name="s" a="2"/><Log><Item name="x"/></Log></zelom3>)";
  auto a = corvidtest::load(kConfig);
  auto b = corvidtest::load(changed);
  auto itemsDoc = corvidtest::load(R"(<any><Net name="n" @ignore="1"><If name="eth1"/></Net><Net name="n" @use="1"/></any>)");
  corvid::ItemsFile items(itemsDoc);
  corvid::DiffCreator(false).create(a, b, &items);
  EXPECT_EQ(corvidtest::flatChildren(a.root), R"(<Net name="n" @CMP="=$"><If name="eth0" ip="9" @CMP="*"/></Net>)");
}

}  // namespace
