/*
 * Checks how Exception and FatalException are built from records, from a context item or from a
 * cause, and how the AutoPointer holders own memory and report empty use. An Exception built from
 * a context copies the context's reason, function, class, company and type into any field given as
 * null or zero. Its file, line and arguments come only from the new values, and the context
 * becomes its cause. raise and raiseWithContext throw such exceptions, so each test catches by
 * reference and checks the fields. FatalException reads the global context callback when it is
 * built, so that callback is set around one construction only.
 */
#include <gtest/gtest.h>

#include "zor/autopointer.h"
#include "zor/autopointerarray.h"
#include "zor/exception.h"
#include "zor/log.h"
#include "zor/records.h"

namespace zor {
namespace {

TEST(Exception, ChainingFillsEmptyFieldsFromContext) {
  Exception context(&MSG_WrongFormat, &FNC_stringToInt, &CLS_StringConverter, company::Torvel, logtype::Error,
                    makeArguments(u"x"), nullptr, "stringconverter", 5, false, {});
  // Every record is null and company and type are zero, so all five come from the context; the
  // given file "outer" wins, and the null arguments are not filled in from the context.
  Exception chained(context, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, "outer", 9, false, {});
  EXPECT_EQ(chained.getType(), logtype::Error);
  EXPECT_EQ(chained.getCompany(), company::Torvel);
  EXPECT_EQ(chained.getReason(), &MSG_WrongFormat);
  EXPECT_EQ(chained.getFunction(), &FNC_stringToInt);
  EXPECT_EQ(chained.getClass(), &CLS_StringConverter);
  EXPECT_EQ(std::string(chained.getFile()), "outer");
  EXPECT_EQ(chained.getArguments(), nullptr);
  // The context is kept as the cause, with class id Exception and its own arguments intact.
  ASSERT_NE(chained.getCause(), nullptr);
  EXPECT_EQ(chained.getCause()->getClassId(), classid::Exception);
  EXPECT_EQ(chained.getCause()->getArguments()->getArgument(0), u"x");

  // Given values are kept.
  Exception kept(context, &MSG_NullPointer, &FNC_clone, &CLS_Cloneable, company::PDFlib, logtype::Warning, nullptr,
                 nullptr, nullptr, 0, false, {});
  EXPECT_EQ(kept.getType(), logtype::Warning);
  EXPECT_EQ(kept.getCompany(), company::PDFlib);
  EXPECT_EQ(kept.getReason(), &MSG_NullPointer);
}

TEST(Exception, ItemWithNewCause) {
  LogItem item(&MSG_WrongFormat, &FNC_make, &CLS_Log, 1, 6, makeArguments(3), nullptr, "f", 1, false, u"c");
  LogItem cause(&MSG_NullPointer, nullptr, nullptr, 1, 6, nullptr, nullptr, nullptr, 0, false, {});
  // The two-item constructor takes every field of item, its comment included, and attaches cause
  // as the new cause.
  Exception e(item, cause);
  EXPECT_EQ(e.getClassId(), classid::Exception);
  EXPECT_EQ(e.getReason(), &MSG_WrongFormat);
  EXPECT_EQ(e.getComment(), u"c");
  ASSERT_NE(e.getCause(), nullptr);
  EXPECT_EQ(e.getCause()->getReason(), &MSG_NullPointer);
}

TEST(Exception, RaiseThrowsCopyWithEverything) {
  try {
    // raise sets the company and the Error type itself, leaves important false and the comment
    // empty, and reports the line passed here.
    raise(MSG_InvalidFactoryId, FNC_make, CLS_GlobalObjectFactory, "globalobjectfactory", 42, makeArguments(7),
          makeMarkedData(u"d"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.getReason(), &MSG_InvalidFactoryId);
    EXPECT_EQ(e.getFunction(), &FNC_make);
    EXPECT_EQ(e.getClass(), &CLS_GlobalObjectFactory);
    EXPECT_EQ(e.getCompany(), company::Torvel);
    EXPECT_EQ(e.getType(), logtype::Error);
    EXPECT_EQ(e.getLine(), 42);
    // The number argument comes back with the leading mark that number arguments carry.
    EXPECT_EQ(e.getArguments()->getArgument(0), u"\uE0007");
    EXPECT_EQ(e.getData()->getText(), u"\uE000d");
    EXPECT_FALSE(e.isImportant());
    EXPECT_TRUE(e.getComment().empty());
    try {
      // Raising with context wraps the caught exception as the cause of a new one, and the cause
      // keeps its arguments.
      raiseWithContext(e, MSG_UnexpectedException, FNC_write, CLS_Log, "log", 1);
    } catch (const Exception& outer) {
      ASSERT_NE(outer.getCause(), nullptr);
      EXPECT_EQ(outer.getCause()->getReason(), &MSG_InvalidFactoryId);
      EXPECT_EQ(outer.getCause()->getArguments()->getArgument(0), u"\uE0007");
      // Returning skips the FAIL below, which is reached if either raise fails to throw.
      return;
    }
  }
  FAIL() << "nothing was raised";
}

// Context callback for the FatalException test; its text is appended to the data after the mark.
WString stackTrace() { return u"stack"; }

TEST(FatalException, TypeImportanceAndContextData) {
  // Neither a type nor importance is passed, yet the result has the FatalError type and is
  // important.
  FatalException plain(&MSG_InternalError16, nullptr, nullptr, 1, nullptr, nullptr, 0, {});
  EXPECT_EQ(plain.getType(), logtype::FatalError);
  EXPECT_TRUE(plain.isImportant());
  EXPECT_EQ(plain.getData()->getText(), u"\uE000");
  // With no callback the data holds only the mark, and the dump shows an empty value after the
  // label.
  EXPECT_NE(plain.toString().find(u"  Data....... \r\n"), WString::npos);

  // The callback is read at construction, so clearing it right after still leaves "stack" in
  // withContext and keeps it out of later tests.
  setContextCallback(&stackTrace);
  FatalException withContext(&MSG_InternalError16, nullptr, nullptr, 1, nullptr, nullptr, 0, {});
  setContextCallback(nullptr);
  EXPECT_EQ(withContext.getData()->getText(), u"\uE000stack");

  // clone keeps the most derived class id.
  std::unique_ptr<Cloneable> copy = withContext.clone();
  EXPECT_EQ(copy->getClassId(), classid::FatalException);
}

// Counts live instances in alive; the virtual destructor lets deleting a Derived through a Counted
// pointer decrement it.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  virtual ~Counted() { --alive; }
};
struct Derived : Counted {};

TEST(AutoPointer, OwnsAndResets) {
  {
    AutoPointer<Counted> pointer(new Derived);
    Counted* held = pointer.get();
    pointer.reset(held);  // the same pointer: kept alive
    EXPECT_EQ(Counted::alive, 1);
    // Resetting to a new object deletes the held Derived, so the count stays at one.
    pointer.reset(new Counted);
    EXPECT_EQ(Counted::alive, 1);
  }
  // Leaving the scope deletes the last held object.
  EXPECT_EQ(Counted::alive, 0);

  AutoPointer<WString> text(new WString(u"id"));
  EXPECT_EQ(*text, u"id");
}

TEST(AutoPointer, EmptyUseIsFatal) {
  // A default AutoPointer holds nothing, and get on it throws a FatalException instead of
  // returning null.
  AutoPointer<Counted> empty;
  try {
    (void)empty.get();
    FAIL();
  } catch (const FatalException& e) {
    EXPECT_EQ(e.getReason(), &MSG_AutoPointerInvalid);
    EXPECT_EQ(e.getFunction(), &FNC_throwFatalExceptionForInvalidAutoPointer);
    EXPECT_EQ(e.getClass(), &CLS_AutoPointerBase);
    EXPECT_EQ(std::string(e.getFile()), "autopointer");
    EXPECT_EQ(e.getLine(), 19);
  }
  // An empty AutoPointerArray raises the same way on indexing, with its own reason and class
  // records.
  AutoPointerArray<int> array;
  try {
    (void)array[0];
    FAIL();
  } catch (const FatalException& e) {
    EXPECT_EQ(e.getReason(), &MSG_AutoPointerArrayInvalid);
    EXPECT_EQ(e.getClass(), &CLS_AutoPointerArrayBase);
    EXPECT_EQ(std::string(e.getFile()), "autopointerarray");
  }
  // Holds an array made with new[], which the holder then owns.
  AutoPointerArray<int> numbers(new int[3]{1, 2, 3});
  EXPECT_EQ(numbers[2], 3);
}

}  // namespace
}  // namespace zor
