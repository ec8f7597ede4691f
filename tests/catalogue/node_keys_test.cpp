#include <gtest/gtest.h>

#include "catalogue/node_keys.h"
#include "support/printers.h"

TEST(NodeKeys, Placeholder)
{
    EXPECT_EQ(KeyValue(QStringLiteral("  abc ")), QStringLiteral("ABC"));
}
