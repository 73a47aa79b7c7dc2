/*
 * Checks how the options of a QelSubd start out, how cage evaluation and logical ids exclude each
 * other, and what assignment carries over. The objects come from the argument-free build() and are
 * never given a mesh, so the options alone are tested.
 */
#include <gtest/gtest.h>

#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

TEST(Options, FreshObjectHasTheDefaults) {
    std::unique_ptr<QelSubd> mesh(QelSubd::build());
    EXPECT_FALSE(mesh->is3dBndHard());
    EXPECT_TRUE(mesh->isUVBndHard());
    EXPECT_FALSE(mesh->isLinearInterpolation());
    EXPECT_EQ(mesh->getLevel(), 0);
    EXPECT_FALSE(mesh->getUseLogicalIds());
    EXPECT_FALSE(mesh->getIsCageFaceEvaluation());
}

// Cage evaluation clears logical ids and also refuses later requests for them. Switching it off
// only lifts the refusal.
TEST(Options, CageEvaluationExcludesLogicalIds) {
    std::unique_ptr<QelSubd> mesh(QelSubd::build());
    mesh->setUseLogicalIds(true);
    mesh->setIsCageFaceEvaluation(true);
    EXPECT_FALSE(mesh->getUseLogicalIds());
    mesh->setUseLogicalIds(true);
    EXPECT_FALSE(mesh->getUseLogicalIds());
    mesh->setIsCageFaceEvaluation(false);
    EXPECT_FALSE(mesh->getUseLogicalIds());  // not restored
    mesh->setUseLogicalIds(true);
    EXPECT_TRUE(mesh->getUseLogicalIds());
}

// Assignment copies as the copy factory does: of the options only logical
// ids travel; the rest are the defaults, the level 0.
TEST(Options, AssignmentTakesOnlyLogicalIds) {
    std::unique_ptr<QelSubd> a(QelSubd::build());
    std::unique_ptr<QelSubd> b(QelSubd::build());
    a->setIs3dBndHard(true);
    a->setIsUVBndHard(false);
    a->setIsLinearInterpolation(true);
    a->setLevel(3);
    a->setUseLogicalIds(true);
    // With b away from its defaults too, the checks show that assignment resets the target's own
    // cage flag and level instead of leaving them.
    b->setIsCageFaceEvaluation(true);
    b->setLevel(2);
    *b = *a;
    EXPECT_FALSE(b->is3dBndHard());
    EXPECT_TRUE(b->isUVBndHard());
    EXPECT_FALSE(b->isLinearInterpolation());
    EXPECT_EQ(b->getLevel(), 0);
    EXPECT_TRUE(b->getUseLogicalIds());
    EXPECT_FALSE(b->getIsCageFaceEvaluation());
}

TEST(Options, CopyFactoryRejectsNull) { EXPECT_EQ(QelSubd::build(nullptr), nullptr); }

}  // namespace
}  // namespace qelsubd::test
