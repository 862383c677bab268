/*
 * Exercises the _DmxApi module from inside Python and checks what a script gets back. Most tests
 * wrap expressions with probeScript, run them through the test folder and collect the marked
 * console lines in order, then look at the parameters the folder now holds. The lookup test needs
 * both phases, so it writes a script file, loads it to declare its parameters and runs it again to
 * read them.
 */
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"

namespace
{
// Evaluates each expression in a script and logs its result or its exception.
juce::String probeScript(const juce::StringArray& expressions)
{
    // Each expression has its own try block, so one that raises does not stop those after it. Line
    // breaks in a message become '|', because the results are later split by line and each must
    // stay on one. The one-element tuple keeps a result that is itself a tuple from being spread
    // over the format.
    juce::String text =
        "import _DmxApi as d\n"
        "def probe(expr):\n"
        "    try:\n"
        "        d.TalvoWrite('=> %r' % (eval(expr),))\n"
        "    except BaseException as e:\n"
        "        d.TalvoWrite('=> %s: %s' % (type(e).__name__, str(e).replace(chr(10), '|')))\n";
    for (const auto& e : expressions)
        text << "probe(r\"\"\"" << e << "\"\"\")\n";
    return text;
}

class ScriptInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override { engine = &folder.start(); }

    // The result line of each expression, in order.
    juce::StringArray probe(const juce::StringArray& expressions)
    {
        const auto log = folder.declare(probeScript(expressions));
        juce::StringArray results;
        // Lines without the marker, such as text written by a probed TalvoWrite call, are dropped
        // so that results and expressions stay paired. "[Python engine] => 0.0" yields "0.0".
        for (const auto& line : juce::StringArray::fromLines(log))
            if (line.startsWith("[Python engine] => "))
                results.add(line.fromFirstOccurrenceOf("=> ", false, false));
        return results;
    }

    ScriptTestFolder folder;
    PythonEngine* engine = nullptr;
};

TEST_F(ScriptInterfaceTest, ModuleHasTheTwentyNineFunctionsInTableOrder)
{
    // A module's dictionary keeps insertion order, so joining its names shows the order in which
    // the functions were added. Names starting with two underscores are Python's own entries and
    // are filtered out.
    const auto log = folder.declare("import _DmxApi\n_DmxApi.TalvoWrite(','.join(n for n in _DmxApi.__dict__ "
                                    "if not n.startswith('__')))\n"
                                    "_DmxApi.TalvoWrite('docs %r' % [f.__doc__ for n, f in "
                                    "_DmxApi.__dict__.items() if not n.startswith('__')"
                                    " and f.__doc__])\n");
    // The line break after OscTilt is part of the expected text, so a function appended at the end
    // fails the test.
    EXPECT_TRUE(
        log.contains("SWIG_PyInstanceMethod_New,QueryParams,AddTitle,AddParam,AddIntParam,AddColourParam,"
                     "AddSwitch2,AddSwitch3,AddSwitch4,AddSwitch5,AddAttributeMenu,GetParamVal,"
                     "GetIntParamVal,GetSwitchVal,GetColourParamRed,GetColourParamGreen,GetColourParamBlue,"
                     "QueryParamsComplete,TalvoWrite,GetNumSelDevices,hasDimmer,GetAttributeVal,"
                     "SetAttributeVal,SetRgbColour,SetDimmer,SetPanTilt,OscAttribute,OscDimmer,OscPan,"
                     "OscTilt\n"))
        << log;
    // The second line of the script lists the docstrings that are not empty; none of the functions
    // may have one.
    EXPECT_TRUE(log.contains("docs []"));
}

TEST_F(ScriptInterfaceTest, ArgumentConversionErrors)
{
    struct Case
    {
        const char* expression;
        // Compared as a prefix, which lets the long overload message be spelled out once and
        // shortened to "Wrong number" elsewhere.
        const char* result;
    };
    // Conversions are strict: 1 is no bool and 2.5 is no int. A number of the right type but out
    // of range gives OverflowError, as 2**40 does for an int and 1e39 for a float. 10**400 does
    // not even fit a double, so it counts as the wrong type. A lone surrogate has no UTF-8 form
    // and is refused as text. The overloaded GetAttributeVal answers every mismatch with
    // NotImplementedError, even the out-of-range 2**31.
    const Case cases[] = {
        {"d.AddParam('a', 'b', 0.0, 1.0, 0.5, 1)",
         "TypeError: in method 'AddParam', argument 6 of type 'bool'"},
        {"d.AddIntParam('a', 'b', 2.5, 1, 1)",
         "TypeError: in method 'AddIntParam', argument 3 of type 'int'"},
        {"d.AddIntParam('a', 'b', 2**40, 1, 1)",
         "OverflowError: in method 'AddIntParam', argument 3 of type 'int'"},
        {"d.AddIntParam('a', 'b', 0, 1, -2**31 - 1)",
         "OverflowError: in method 'AddIntParam', argument 5 of type 'int'"},
        {"d.AddParam('a', 'b', 1e39, 1.0, 0.5, True)",
         "OverflowError: in method 'AddParam', argument 3 of type 'float'"},
        {"d.AddParam('a', 'b', 10**400, 1.0, 0.5, True)",
         "TypeError: in method 'AddParam', argument 3 of type 'float'"},
        {"d.AddParam('a', 'b', '1', 1.0, 0.5, True)",
         "TypeError: in method 'AddParam', argument 3 of type 'float'"},
        {"d.AddTitle(b'x')", "TypeError: in method 'AddTitle', argument 1 of type 'char *'"},
        {"d.AddTitle(5)", "TypeError: in method 'AddTitle', argument 1 of type 'char *'"},
        {"d.AddTitle('\\udc80')", "TypeError: in method 'AddTitle', argument 1 of type 'char *'"},
        {"d.AddSwitch3('s', 'a', 'b', 3, 0)",
         "TypeError: in method 'AddSwitch3', argument 4 of type 'char *'"},
        {"d.AddColourParam('c', 1, 2, None)",
         "TypeError: in method 'AddColourParam', argument 4 of type 'int'"},
        {"d.SetRgbColour(0, 1.5, 0, 0)", "TypeError: in method 'SetRgbColour', argument 2 of type 'int'"},
        {"d.OscDimmer(0, 1, 'x', 0.0, 0.0, 0.0)",
         "TypeError: in method 'OscDimmer', argument 3 of type 'float'"},
        {"d.OscAttribute(0, 0, 0, 1.0, 0.0, 0.0, [])",
         "TypeError: in method 'OscAttribute', argument 7 of type 'float'"},
        {"d.hasDimmer('1')", "TypeError: in method 'hasDimmer', argument 1 of type 'int'"},
        {"d.SetDimmer(0)", "TypeError: SetDimmer() takes exactly 2 arguments (1 given)"},
        {"d.QueryParams(1)", "TypeError: QueryParams() takes exactly 0 arguments (1 given)"},
        {"d.AddParam(name='a')", "TypeError: AddParam() takes no keyword arguments"},
        {"d.GetAttributeVal('x', 1)",
         "NotImplementedError: Wrong number or type of arguments for overloaded function 'GetAttributeVal'.|"
         "  Possible C/C++ prototypes are:|    GetAttributeVal(char *)|    GetAttributeVal(int,int)|"},
        {"d.GetAttributeVal(1)", "NotImplementedError: Wrong number"},
        {"d.GetAttributeVal(1, 2, 3)", "NotImplementedError: Wrong number"},
        {"d.GetAttributeVal(0, 2**31)", "NotImplementedError: Wrong number"},
        // Accepted forms: None as text, bool as int, int as float; infinities pass.
        {"d.TalvoWrite(None)", "0"},
        {"d.SetDimmer(True, 1)", "None"},
        {"d.AddParam('inf', '', float('-inf'), float('inf'), 0, False)", "None"},
        {"d.GetAttributeVal(0, 0)", "0.0"},
        {"d.GetNumSelDevices()", "0"},
        {"d.hasDimmer(1)", "False"},
    };
    juce::StringArray expressions;
    for (const auto& c : cases)
        expressions.add(c.expression);
    const auto results = probe(expressions);
    // Stops the test if a line is missing or extra, since the loop below pairs results and cases
    // by index.
    ASSERT_EQ(results.size(), (int)std::size(cases));
    for (int i = 0; i < results.size(); ++i)
        EXPECT_TRUE(results[i].startsWith(cases[i].result)) << cases[i].expression << " gave " << results[i];
    // Only the accepted declaration was stored.
    ASSERT_EQ(folder.params().size(), 1u);
    // Arguments are converted before anything is stored: even the AddParam call that failed at its
    // sixth and last argument left no parameter behind.
    EXPECT_EQ(folder.params()[0]->name, "inf");
}

TEST_F(ScriptInterfaceTest, DeclarationsStoreTheirFields)
{
    // Nothing is checked against anything else: a minimum of 5 above a maximum of -1, a default of
    // 12 above 9, a colour of 300 and option 7 of five are all kept as given.
    probe({"d.AddTitle(None)", "d.AddParam('F', 'unit', 5.0, -1, 0.25, False)",
           "d.AddIntParam('I', 'n', 1, 9, 12)", "d.AddColourParam('C', 300, -1, 7)",
           "d.AddSwitch5('S', 'a', 'b', 'c', 'd', 'e', 7)", "d.AddSwitch4('S4', 'a', 'b', 'c', 'd', 2)",
           "d.AddAttributeMenu('Attr', 0)"});
    ASSERT_EQ(folder.params().size(), 6u) << "AddAttributeMenu without devices declares nothing";
    // None is accepted as text and becomes an empty name.
    EXPECT_EQ(folder.params()[0]->name, "");
    EXPECT_NE(dynamic_cast<PythonParamTitle*>(folder.params()[0]), nullptr);
    // The cast checks the kind of parameter as well as giving access to its fields; the assertion
    // after it keeps a wrong kind from being dereferenced.
    auto* f = dynamic_cast<PythonParamFloat*>(folder.params()[1]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->minimum, 5.0f);
    EXPECT_EQ(f->maximum, -1.0f);
    EXPECT_EQ(f->value, 0.25f);
    EXPECT_EQ(f->flag, 0);
    EXPECT_EQ(f->label, "unit");
    auto* i = dynamic_cast<PythonParamInt*>(folder.params()[2]);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->value, 12);
    EXPECT_EQ(i->label, "n");
    EXPECT_EQ(folder.params()[3]->getValue(), "300:-1:7");
    auto* s = dynamic_cast<PythonParamEnum*>(folder.params()[4]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->options, juce::StringArray({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(s->value, 7);
}

TEST_F(ScriptInterfaceTest, LookupsFindTheFirstOfTheirKindAndReportMisses)
{
    // One name is shared by an int and two floats to show that a lookup goes by kind first and
    // then by order: GetParamVal('Count') passes over the int 3 and takes 0.5, not the later 0.9.
    folder.write("/Lookups.py", R"PY(
import _DmxApi as d
if d.QueryParams():
    d.TalvoWrite('phase one %r' % d.QueryParams())
    d.AddIntParam('Count', '', 0, 10, 3)
    d.AddParam('Count', '', 0.0, 1.0, 0.5, False)
    d.AddParam('Count', '', 0.0, 1.0, 0.9, False)
    d.AddSwitch2('Mode', 'a', 'b', 1)
    d.QueryParamsComplete()
    d.TalvoWrite('after complete %r' % d.QueryParams())
else:
    d.TalvoWrite('=> %r %r %r %r' % (d.GetParamVal('Count'), d.GetIntParamVal('Count'), d.GetSwitchVal('Mode'),
                                     d.GetAttributeVal('Mode')))
    d.TalvoWrite('=> %r %r %r' % (d.GetParamVal('Mode'), d.GetIntParamVal('Nope'), d.GetSwitchVal('Count')))
    d.TalvoWrite('=> %r %r' % (d.GetColourParamRed('Count'), d.GetColourParamBlue('Nope')))
)PY");
    takePendingConsoleText();
    // Loading runs the script with QueryParams true. QueryParamsComplete turns it false at once,
    // within the same run, which the second message shows.
    folder.context->loadScript(0, "/Lookups.py", 0);
    auto log = takePendingConsoleText();
    EXPECT_TRUE(log.contains("phase one True"));
    EXPECT_TRUE(log.contains("after complete False"));
    // No values are passed, so the run sees the declared defaults. The text form of
    // GetAttributeVal reads the switch by name and gives 1.
    folder.context->runScript(0, {}, 0, {});
    log = takePendingConsoleText();
    EXPECT_TRUE(log.contains("=> 0.5 3 1 1\n")) << log;
    // A miss does not raise: the call returns zero and the script goes on to its next line. A
    // parameter of another kind counts as a miss, so 'Mode', a switch, gives 0.0 as a float.
    EXPECT_TRUE(log.contains("=> 0.0 0 0\n")) << log;
    EXPECT_TRUE(log.contains("=> 0 0\n")) << log;
    const char* reports[] = {"Python error in /Lookups.py (GetParamVal call) 'Mode' not recognised",
                             "Python error in /Lookups.py (GetIntParamVal call) 'Nope' not recognised",
                             "Python error in /Lookups.py (GetSwitchVal call) 'Count' not recognised"};
    for (const char* r : reports)
        EXPECT_TRUE(log.contains(juce::String("[Python engine] ") + r)) << r;
    // The colour lookups are the exception: they return 0 for a wrong kind or an unknown name
    // without reporting it.
    EXPECT_FALSE(log.contains("GetColourParam"));
}
} // namespace
