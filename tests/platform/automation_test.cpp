// Counted strings and variants.
#include "platform/automation.h"

#include <gtest/gtest.h>

namespace {

// Checks who owns what in BSTRs and VARIANTs: a string carries its own length besides a
// terminator, and clearing a variant frees or releases its content and leaves it VT_EMPTY.
TEST(AutomationTest, StringsKeepTheirLengthAndTerminator) {
  EXPECT_EQ(nullptr, SysAllocString(nullptr));
  EXPECT_EQ(0u, SysStringLen(nullptr));
  SysFreeString(nullptr);

  BSTR text = SysAllocString(u"Tarvo");
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(5u, SysStringLen(text));
  EXPECT_EQ(std::u16string(u"Tarvo"), std::u16string(text));
  SysFreeString(text);

  // The zero in the middle shows that the given length counts, not the first terminator.
  const char16_t inner[] = {u'a', 0, u'b'};
  BSTR counted = SysAllocStringLen(inner, 3);
  ASSERT_NE(nullptr, counted);
  EXPECT_EQ(3u, SysStringLen(counted));
  EXPECT_EQ(u'b', counted[2]);
  EXPECT_EQ(0, counted[3]);
  SysFreeString(counted);

  BSTR zeros = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(nullptr, zeros);
  EXPECT_EQ(4u, SysStringLen(zeros));
  EXPECT_EQ(0, zeros[0]);
  SysFreeString(zeros);

  BSTR empty = SysAllocString(u"");
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(0u, SysStringLen(empty));
  SysFreeString(empty);
  // 0x40000000 characters need 0x80000000 bytes, which must give null instead of a string.
  EXPECT_EQ(nullptr, SysAllocStringLen(u"x", 0x40000000u));
}

// Lives on the stack and only counts, so reaching zero would delete nothing.
struct Counted : IUnknown {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  ULONG refs = 1;
};

TEST(AutomationTest, VariantClearFreesWhatTheVariantOwns) {
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(VT_EMPTY, v.vt);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"owned");  // a leak here shows under the sanitizer build
  EXPECT_EQ(S_OK, VariantClear(&v));
  EXPECT_EQ(VT_EMPTY, v.vt);

  Counted object;
  // Raises the count to 2; the second reference belongs to the variant, and clearing it brings the
  // count back to 1.
  object.AddRef();
  v.vt = VT_UNKNOWN;
  v.punkVal = &object;
  EXPECT_EQ(S_OK, VariantClear(&v));
  EXPECT_EQ(1u, object.refs);
  EXPECT_EQ(nullptr, v.punkVal);

  v.vt = VT_I4;
  v.lVal = 5;
  EXPECT_EQ(S_OK, VariantClear(&v));
  EXPECT_EQ(VT_EMPTY, v.vt);
  EXPECT_EQ(E_INVALIDARG, VariantClear(nullptr));
}

}  // namespace
