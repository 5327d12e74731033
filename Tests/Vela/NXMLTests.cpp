/*
 * Exercises reading XML into a tree of nodes, editing that tree, writing it back as text, and the
 * event parser beneath. Parse and ParseBytes go through NXMLEncoder::Decode and own the resulting
 * tree, so node pointers taken from a tree are borrowed and die with it. Element and Write serve
 * the opposite direction, building nodes and encoding them. Other tests drive NXMLParser directly,
 * either with handlers or with RawLog, a receiver that turns each event into a line of text.
 * Failures are checked by status as well as by result.
 */
#include "NXMLEncoder.h"
#include "NXMLNode.h"
#include "NXMLParser.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Tree = std::unique_ptr<NXMLNode>;

// The text is already decoded, so an encoding named in its declaration has no effect; use
// ParseBytes to test encodings. A failed parse gives a null Tree.
Tree Parse(const NString& text, NStatus* status = nullptr)
{
    return Tree(NXMLEncoder().Decode(text, status));
}

// The length is passed explicitly, and the parser has to find the encoding from a byte-order mark
// or the declaration.
Tree ParseBytes(const std::string& bytes, NStatus* status = nullptr)
{
    return Tree(NXMLEncoder().Decode(NData(NIndex(bytes.size()), bytes.data()), status));
}

std::string UTF8(const NString& text) { return text.GetUTF8(); }

std::string Write(const NXMLNode* node, NStatus* status = nullptr)
{
    return UTF8(NXMLEncoder().Encode(node, status));
}

// With a parent, the new node belongs to it and must not be deleted separately. Without one, the
// caller owns the node and has to delete it.
NXMLNode* Element(const char* name, NXMLNode* parent = nullptr)
{
    NXMLNode* node = new NXMLNode(kNXMLNodeElement, name);
    if (parent != nullptr)
        parent->AddChild(node);
    return node;
}
} // namespace

// Reading ---------------------------------------------------------------------

TEST(NXMLParser, WhitespaceTextIsDroppedButCDataAndSpacedTextStay)
{
    Tree tree = Parse("<a> <b/> </a>");
    ASSERT_TRUE(tree);
    // The tree is the document node and the root element is its child. NIndex(0) selects the
    // lookup by position, as GetChild also takes a name.
    NXMLNode* a = tree->GetChild(NIndex(0));
    ASSERT_EQ(a->GetChildren().size(), 1u);
    EXPECT_TRUE(a->GetChild(NIndex(0))->IsElement("b"));

    tree = Parse("<a> x </a>");
    a = tree->GetChild(NIndex(0));
    ASSERT_EQ(a->GetChildren().size(), 1u);
    EXPECT_EQ(a->GetChild(NIndex(0))->GetType(), kNXMLNodeText);
    EXPECT_EQ(UTF8(a->GetContents()), " x ");

    tree = Parse("<a><![CDATA[ ]]></a>");
    a = tree->GetChild(NIndex(0));
    ASSERT_EQ(a->GetChildren().size(), 1u);
    EXPECT_EQ(a->GetChild(NIndex(0))->GetType(), kNXMLNodeCData);
    EXPECT_EQ(UTF8(a->GetChild(NIndex(0))->GetName()), " ");

    // Without the option, white space is delivered too.
    NXMLParser parser;
    // The first argument adds options, the second removes them, and the resulting set is returned.
    // 0 therefore shows that skipping white space was the one option on by default.
    EXPECT_EQ(parser.SetOptions(0, kNXMLParserSkipWhitespace), 0u);
    int texts = 0;
    // The handler counts and returns true to go on; returning false would fail the parse.
    parser.SetTextHandler([&](const NString&, bool) { return ++texts > 0; });
    EXPECT_EQ(parser.Parse(NString("<a> <b/> </a>")), kNoErr);
    // One text is the space before b, the other the space after it.
    EXPECT_EQ(texts, 2);
}

TEST(NXMLParser, EntitiesMergeAndCDataFollows)
{
    Tree tree = Parse("<a>x &amp; &#233;&#x41;<![CDATA[<y>]]></a>");
    ASSERT_TRUE(tree);
    NXMLNode* a = tree->GetChild(NIndex(0));
    ASSERT_EQ(a->GetChildren().size(), 2u);
    // Plain text and the references beside it must form one text node: &#233; becomes C3 A9 in
    // UTF-8 and &#x41; becomes A. The literal is split because A is a hex digit and would
    // otherwise be read as part of the escape.
    EXPECT_EQ(UTF8(a->GetChild(NIndex(0))->GetName()), "x & \xC3\xA9"
                                                       "A");
    EXPECT_EQ(a->GetChild(NIndex(1))->GetType(), kNXMLNodeCData);
    EXPECT_EQ(UTF8(a->GetContents()), "x & \xC3\xA9"
                                      "A<y>");
}

TEST(NXMLParser, CommentsAndDocTypeBelongToTheDocument)
{
    Tree tree = Parse(
        "<!-- one -->\n<!DOCTYPE plist PUBLIC \"-//P//EN\" \"http://x/p.dtd\">\n<a><!--in--></a>\n<!--two-->");
    ASSERT_TRUE(tree);
    const NXMLNodeList& children = tree->GetChildren();
    // The line breaks between the top-level items make no nodes, so the four children are the
    // comment, the document type, the root and the last comment.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->GetType(), kNXMLNodeComment);
    EXPECT_EQ(UTF8(children[0]->GetName()), " one ");
    EXPECT_EQ(children[1]->GetType(), kNXMLNodeDocType);
    EXPECT_EQ(UTF8(children[1]->GetName()), "plist");
    EXPECT_EQ(UTF8(children[1]->GetPublicID()), "-//P//EN");
    EXPECT_EQ(UTF8(children[1]->GetSystemID()), "http://x/p.dtd");
    EXPECT_TRUE(children[2]->IsElement("a"));
    EXPECT_EQ(children[2]->GetChild(NIndex(0))->GetType(), kNXMLNodeComment);
    EXPECT_EQ(children[3]->GetType(), kNXMLNodeComment);
}

TEST(NXMLParser, FailuresGiveMalformedAndNoTree)
{
    // In order: no content, an element left open, a wrong end tag, text without a root, and an
    // attribute given twice.
    for (const char* text : {"", "<a>", "<a></b>", "text", "<a x='1' x='2'/>"})
    {
        NStatus status = kNoErr;
        EXPECT_FALSE(Parse(text, &status)) << text;
        EXPECT_EQ(status, kNErrMalformed) << text;
    }

    // A handler that refuses an event fails the parse the same way; the
    // parser then takes the next document normally.
    NXMLParser parser;
    parser.SetStartElementHandler([](const NString& name, const NDictionary&) { return name != "stop"; });
    EXPECT_EQ(parser.Parse(NString("<a><stop/></a>")), kNErrMalformed);
    EXPECT_EQ(parser.Parse(NString("<a><go/></a>")), kNoErr);
}

TEST(NXMLParser, AttributesAndProgress)
{
    NXMLParser parser;
    NDictionary seen;
    parser.SetStartElementHandler(
        [&](const NString&, const NDictionary& attributes)
        {
            // The dictionary is copied out because the reference is the parser's and is used here
            // only during the call.
            seen = attributes;
            return true;
        });
    std::vector<NProgressState> states;
    parser.SetProgressFunction(
        [&](NProgressState state, float)
        {
            states.push_back(state);
            return 0;
        });
    EXPECT_EQ(parser.Parse(NString("<a b=\"1 &lt; 2\" c='x'/>")), kNoErr);
    EXPECT_EQ(UTF8(seen.GetString("b")), "1 < 2");
    EXPECT_EQ(UTF8(seen.GetString("c")), "x");
    // A document this short may end without an update between the two, so just the first and last
    // states are fixed.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front(), kNProgressBegin);
    EXPECT_EQ(states.back(), kNProgressEnd);

    // A progress function that asks to stop ends the parse with its status.
    parser.SetProgressFunction([](NProgressState state, float) { return state == kNProgressBegin ? -2 : 0; });
    EXPECT_EQ(parser.Parse(NString("<a/>")), kNErrCancelled);
}

TEST(NXMLParser, DeclaredEncodingsOfBytesAreHonoured)
{
    // Latin-1 bytes, as GPX and LOC files often are.
    Tree tree = ParseBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a n=\"\xE9\">caf\xE9</a>");
    // The byte E9 is é in Latin-1 and must come out as the UTF-8 pair C3 A9, in the attribute as
    // well as in the text.
    ASSERT_TRUE(tree);
    NXMLNode* a = tree->GetChild(NIndex(0));
    EXPECT_EQ(UTF8(a->GetContents()), "caf\xC3\xA9");
    EXPECT_EQ(UTF8(a->GetAttribute("n")), "\xC3\xA9");

    // UTF-16 with a byte-order mark.
    NString text("<a>\xC3\xA9</a>");
    NData utf16 = text.GetData(kNStringEncodingUTF16LE, kNStringIncludeByteOrderMark);
    tree.reset(NXMLEncoder().Decode(utf16));
    ASSERT_TRUE(tree);
    EXPECT_EQ(UTF8(tree->GetChild(NIndex(0))->GetContents()), "\xC3\xA9");

    // Text is already Unicode: its declaration does not re-decode it.
    tree = Parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xC3\xA9</a>");
    ASSERT_TRUE(tree);
    // Decoding the text again as Latin-1 would turn each of the two bytes of é into a character of
    // its own, four bytes in all.
    EXPECT_EQ(UTF8(tree->GetChild(NIndex(0))->GetContents()), "caf\xC3\xA9");
}

TEST(NXMLParser, HostileDocumentsAreRefusedOrHarmless)
{
    // Nesting beyond the limit fails cleanly; up to it parses.
    auto nested = [](int depth)
    {
        std::string text;
        for (int n = 0; n < depth; n++)
            text += "<a>";
        for (int n = 0; n < depth; n++)
            text += "</a>";
        return text;
    };
    NStatus status = kNoErr;
    EXPECT_FALSE(ParseBytes(nested(10000), &status));
    EXPECT_EQ(status, kNErrMalformed);
    // The limit is inclusive: a document of exactly kNXMLParserMaxDepth levels still parses.
    EXPECT_TRUE(ParseBytes(nested(kNXMLParserMaxDepth)));

    // External entities are never loaded.
    Tree tree = ParseBytes("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>[&x;]</a>", &status);
    // Both outcomes are accepted: no tree at all, or a tree where the reference has vanished from
    // between the brackets. The root is the last child, after the document type.
    if (tree)
    {
        EXPECT_EQ(UTF8(tree->GetChildren().back()->GetContents()), "[]");
    }

    // Entity amplification is refused.
    std::string laughs = "<!DOCTYPE a [<!ENTITY l0 \"lollollollollollollollollollol\">";
    // Each entity first gets ten ampersands as a placeholder, which the next loop replaces by ten
    // references to the entity before it. Fully expanded, l9 would hold a thousand million copies
    // of l0.
    for (int n = 1; n < 10; n++)
        laughs += "<!ENTITY l" + std::to_string(n) + " \"" + std::string(10, '&') + "\">";
    for (int n = 1; n < 10; n++)
    {
        std::string refs;
        for (int k = 0; k < 10; k++)
            refs += "&l" + std::to_string(n - 1) + ";";
        // The search for the placeholder starts at this entity's own declaration, so the run of
        // ampersands found is its own.
        size_t at = laughs.find("<!ENTITY l" + std::to_string(n) + " \"");
        laughs.replace(laughs.find(std::string(10, '&'), at), 10, refs);
    }
    laughs += "]><a>&l9;</a>";
    EXPECT_FALSE(ParseBytes(laughs, &status));
}

// The tree ----------------------------------------------------------------------

TEST(NXMLNode, ChildLookupAndPaths)
{
    Tree tree = Parse("<root><a><b>text</b><b>two</b></a><c>a</c></root>");
    ASSERT_TRUE(tree);
    NXMLNode* root = tree->GetChild(NIndex(0));

    // A path starts with the children of the node it is called on, so the document needs "root" in
    // front while root does not. Of the two b elements the first is taken.
    EXPECT_EQ(tree->GetChildAtPath("root/a/b"), root->GetChild(NIndex(0))->GetChild(NIndex(0)));
    EXPECT_EQ(UTF8(tree->GetChildAtPath("root/a/b")->GetContents()), "text");
    EXPECT_EQ(root->GetChildAtPath("a"), root->GetChild(NIndex(0)));
    EXPECT_EQ(root->GetChildAtPath("root"), nullptr);
    EXPECT_EQ(root->GetChildAtPath(""), nullptr);
    EXPECT_EQ(tree->GetChildAtPath("root/x/b"), nullptr);
    // Positions outside 0 to 1 give null, as root has two children.
    EXPECT_EQ(root->GetChild(NIndex(-1)), nullptr);
    EXPECT_EQ(root->GetChild(NIndex(2)), nullptr);

    // A text child whose text equals the name matches too.
    NXMLNode* c = root->GetChild("c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetChild("a")->GetType(), kNXMLNodeText);
    // Contents are the texts of all descendants joined in document order: "text", "two" and "a".
    EXPECT_EQ(UTF8(root->GetContents()), "texttwoa");
}

TEST(NXMLNode, EditingKeepsParentsRight)
{
    NXMLNode root(kNXMLNodeElement, "r");
    NXMLNode* a = Element("a", &root);
    NXMLNode* c = Element("c", &root);
    NXMLNode* b = new NXMLNode(kNXMLNodeElement, "b");
    // Inserted at position 1, b lands between a and c.
    root.AddChild(b, 1);
    ASSERT_EQ(root.GetChildren().size(), 3u);
    EXPECT_EQ(root.GetChild(NIndex(1)), b);
    EXPECT_EQ(b->GetParent(), &root);

    // Deleting a child takes it out of its parent's list, so b moves up to position 0 and root
    // keeps no pointer to a.
    delete a;
    ASSERT_EQ(root.GetChildren().size(), 2u);
    EXPECT_EQ(root.GetChild(NIndex(0)), b);

    // With false the node is detached but not destroyed. It is the caller's from then on, hence
    // the delete below.
    root.RemoveChild(c, false);
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_EQ(root.GetChildren().size(), 1u);
    delete c;

    // Replaces the children with a single text node, so b is no longer in the tree.
    root.SetContents("x");
    ASSERT_EQ(root.GetChildren().size(), 1u);
    EXPECT_EQ(UTF8(root.GetContents()), "x");

    root.SetAttribute("k", "v");
    // A change of type clears name and attributes but leaves the children in place.
    root.SetType(kNXMLNodeComment);
    EXPECT_TRUE(root.GetAttributes().IsEmpty());
    EXPECT_TRUE(root.GetName().IsEmpty());
    EXPECT_EQ(root.GetChildren().size(), 1u);
}

TEST(NXMLNode, ParsedNodesReadAndChangeLikeBuiltOnes)
{
    const char* text = "<r b=\"\xC3\xA9\" a=\"1\"><t>x \xC3\xA9</t><![CDATA[c]]>&amp;</r>";
    Tree tree = Parse(text);
    ASSERT_TRUE(tree);
    NXMLNode* r = tree->GetChild("r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(UTF8(r->GetAttribute("a")), "1");
    EXPECT_EQ(UTF8(r->GetAttribute("b")), "\xC3\xA9");
    // A missing attribute reads as an empty string, so GetAttribute alone cannot tell it from one
    // that is present but empty.
    EXPECT_TRUE(r->GetAttribute("c").IsEmpty());
    NDictionary attributes = r->GetAttributes();
    EXPECT_EQ(attributes.GetSize(), 2);
    EXPECT_EQ(UTF8(attributes.GetString("b")), "\xC3\xA9");
    EXPECT_EQ(UTF8(r->GetContents()), "x \xC3\xA9"
                                      "c&");
    // For a text node the name is its text, so looking up the text finds the same node as position
    // 0.
    EXPECT_EQ(r->GetChild("t")->GetChild("x \xC3\xA9"), r->GetChild("t")->GetChild(NIndex(0)));
    // Attributes come out sorted although b stood first in the source. Text and CDATA next to an
    // element each get a line, so the written form holds white space that the source did not have.
    EXPECT_EQ(Write(tree.get()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<r a=\"1\" b=\"\xC3\xA9\">\n\t<t>x \xC3\xA9</t>\n\t<![CDATA[c]]>\n\t&amp;\n</r>\n");

    // Changes start from the parsed values and replace them.
    r->SetAttribute("c", "3");
    EXPECT_EQ(UTF8(r->GetAttribute("a")), "1");
    // Two parsed attributes plus the new one: setting c must not lose a and b.
    EXPECT_EQ(r->GetAttributes().GetSize(), 3);
    NXMLNode* t = r->GetChild("t")->GetChild(NIndex(0));
    t->SetName("y");
    EXPECT_EQ(UTF8(r->GetChild("t")->GetContents()), "y");
    // The children of r are t, the CDATA section and the text "&", so the text is at position 2.
    NXMLNode* amp = r->GetChild(NIndex(2));
    amp->SetType(kNXMLNodeComment);
    EXPECT_TRUE(amp->GetName().IsEmpty());
    r->SetAttributes(NDictionary());
    EXPECT_TRUE(r->GetAttribute("a").IsEmpty());
    // r is an element already, yet setting the same type still clears its name.
    r->SetType(kNXMLNodeElement);
    EXPECT_TRUE(r->GetName().IsEmpty());

    // Text that begins with U+FEFF reads, joins and writes as its NString.
    Tree marked = Parse("<r>\xEF\xBB\xBF"
                        "ab</r>");
    ASSERT_TRUE(marked);
    NXMLNode* m = marked->GetChild(NIndex(0));
    // The expected value is taken from the node itself, so the test demands that reading, joining
    // and writing agree without fixing whether the mark is kept.
    std::string name = UTF8(m->GetChild(NIndex(0))->GetName());
    EXPECT_EQ(UTF8(m->GetContents()), name);
    EXPECT_EQ(Write(m), "<r>" + name + "</r>");
}

TEST(NXMLNode, ParsedValuesCanBeReadFromSeveralThreads)
{
    std::string text = "<r>";
    for (int n = 0; n < 200; n++)
        text += "<p v=\"" + std::to_string(n) + "\">t" + std::to_string(n) + "</p>";
    text += "</r>";
    Tree tree = Parse(NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8));
    ASSERT_TRUE(tree);
    // No attribute or text is read before the threads start, so the first reads of a node may
    // happen in several threads at once. The list itself is not changed while they run.
    const NXMLNodeList& children = tree->GetChild(NIndex(0))->GetChildren();
    ASSERT_EQ(children.size(), 200u);

    std::vector<std::thread> threads;
    // One counter per thread, so the threads never write to the same element. The result is
    // checked after all have been joined.
    std::vector<int> wrong(4, 0);
    for (int k = 0; k < 4; k++)
        threads.emplace_back(
            [&, k]
            {
                for (size_t n = 0; n < children.size(); n++)
                {
                    std::string number = std::to_string(n);
                    if (UTF8(children[n]->GetAttribute("v")) != number ||
                        UTF8(children[n]->GetAttributes().GetString("v")) != number ||
                        UTF8(children[n]->GetContents()) != "t" + number)
                        wrong[size_t(k)]++;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(NXMLNode, VeryDeepTreesAreReadWrittenAndDeleted)
{
    // Builds the chain with a loop, each new element going into the one before it. The depth
    // counts elements; the document node and the leaf text come on top.
    auto deep = [](int depth)
    {
        auto* root = new NXMLNode(kNXMLNodeDocument);
        NXMLNode* node = Element("a", root);
        for (int n = 1; n < depth; n++)
            node = Element("a", node);
        node->SetContents("leaf");
        return root;
    };
    // At 200000 levels, reading the contents or deleting the tree with a call per level would be
    // likely to exhaust the stack.
    std::unique_ptr<NXMLNode> root(deep(200000));
    EXPECT_EQ(UTF8(root->GetContents()), "leaf");

    // The layout indents every level, so the text grows with the square of
    // the depth; the writer itself needs no stack per level.
    root.reset(deep(3000));
    // Starts as a value other than kNoErr, so the check below shows that Write has set it.
    NStatus status = -1;
    std::string text = Write(root.get(), &status);
    EXPECT_EQ(status, kNoErr);
    EXPECT_EQ(text.compare(text.size() - 5, 5, "</a>\n"), 0);
    // The innermost of 3000 elements is indented by 2999 tabs and stays on one line, since it
    // holds nothing but text.
    EXPECT_NE(text.find(std::string(2999, '\t') + "<a>leaf</a>"), std::string::npos);
    Tree back = ParseBytes(text);
    EXPECT_FALSE(back); // deeper than the reader accepts
}

// Writing ---------------------------------------------------------------------------

TEST(NXMLEncoder, GoldenLayouts)
{
    NXMLNode doc(kNXMLNodeDocument);
    NXMLNode* outer = Element("outer", &doc);
    Element("inner", outer)->SetContents("x");
    EXPECT_EQ(Write(&doc),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<outer>\n\t<inner>x</inner>\n</outer>\n");

    // Text beside an element goes on its own line, one tab deeper.
    outer->AddChild(new NXMLNode(kNXMLNodeText, "t"), 0);
    // Writing an element instead of the document leaves out the XML declaration and the final line
    // break.
    EXPECT_EQ(Write(outer), "<outer>\n\tt\n\t<inner>x</inner>\n</outer>");

    // Attributes are sorted; empty elements close themselves.
    NXMLNode* e = Element("e");
    e->SetAttribute("zeta", "1");
    e->SetAttribute("alpha", "2");
    // An element without children still gets a separate end tag until SetEmptyElement asks for the
    // short form.
    EXPECT_EQ(Write(e), "<e alpha=\"2\" zeta=\"1\"></e>");
    // Once this is set, children are not written, so "ignored" does not appear. The short form has
    // a space before the slash when there are attributes and none when there are not.
    e->SetEmptyElement(true);
    Element("ignored", e);
    EXPECT_EQ(Write(e), "<e alpha=\"2\" zeta=\"1\" />");
    NXMLNode t(kNXMLNodeElement, "true");
    t.SetEmptyElement(true);
    EXPECT_EQ(Write(&t), "<true/>");
    delete e;

    // Document-level comments, CDATA and document types have lines of their own.
    NXMLNode doc2(kNXMLNodeDocument);
    NXMLNode* type = new NXMLNode(kNXMLNodeDocType, "plist");
    type->SetPublicID("-//Apple//DTD PLIST 1.0//EN");
    type->SetSystemID("http://www.apple.com/DTDs/PropertyList-1.0.dtd");
    doc2.AddChild(type);
    doc2.AddChild(new NXMLNode(kNXMLNodeComment, "c"));
    Element("p", &doc2)->AddChild(new NXMLNode(kNXMLNodeCData, "d"));
    EXPECT_EQ(Write(&doc2), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<!--c-->\n<p><![CDATA[d]]></p>\n");
    // Without a public identifier the declaration switches from the PUBLIC to the SYSTEM form.
    type->SetPublicID("");
    EXPECT_EQ(Write(type), "<!DOCTYPE plist SYSTEM \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">");

    NStatus status = kNoErr;
    // An empty text node and a null node both write "", but the first reports kNErrInternal and
    // the second kNoErr. Only the status tells them apart.
    NXMLNode empty(kNXMLNodeText, "");
    EXPECT_EQ(Write(&empty, &status), "");
    EXPECT_EQ(status, kNErrInternal);
    EXPECT_EQ(Write(nullptr, &status), "");
    EXPECT_EQ(status, kNoErr);
}

TEST(NXMLEncoder, HostileTextStaysWellFormedAndRoundTrips)
{
    struct Case
    {
        const char* value;
        const char* readBack; // text and attribute value after a reparse
    };
    // Each value would break some context if written raw: "]]>" ends a CDATA section, "--" is not
    // allowed in a comment, and readers turn tabs and line breaks in attributes into spaces.
    // Characters that XML 1.0 forbids, such as U+0007 or U+FFFE, come back as U+FFFD, the bytes EF
    // BF BD.
    const Case cases[] = {
        {"& < > \" '", "& < > \" '"},
        {"a]]>b", "a]]>b"},
        {"x-->y--", "x-->y--"},
        {"tab\tline\ncr\rend", "tab\tline\ncr\rend"},
        {"bell\x07null\x1F"
         "end",
         "bell\xEF\xBF\xBDnull\xEF\xBF\xBD"
         "end"},
        {"x\xEF\xBF\xBE\xEF\xBF\xBF", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
    {
        NXMLNode doc(kNXMLNodeDocument);
        NXMLNode* root = Element("r", &doc);
        root->SetAttribute("v", c.value);
        Element("text", root)->SetContents(c.value);
        Element("cdata", root)->AddChild(new NXMLNode(kNXMLNodeCData, c.value));
        // The comment's text is not compared afterwards; it is there because a badly written one
        // would make the reparse fail.
        root->AddChild(new NXMLNode(kNXMLNodeComment, c.value));

        std::string written = Write(&doc);
        NStatus status = -1;
        Tree back = ParseBytes(written, &status);
        ASSERT_TRUE(back) << c.value << "\n" << written;
        NXMLNode* r = back->GetChild("r");
        EXPECT_EQ(UTF8(r->GetAttribute("v")), c.readBack) << written;
        EXPECT_EQ(UTF8(r->GetChild("text")->GetContents()), c.readBack) << written;
        // Contents are joined over all children, so the value may have been written as several
        // CDATA sections.
        std::string cdata = UTF8(r->GetChild("cdata")->GetContents());
        // XML readers turn a raw CR into a line feed, and inside CDATA no character reference can
        // stand in for it.
        if (strchr(c.value, '\r') == nullptr) // CDATA cannot carry a CR through a reader
        {
            EXPECT_EQ(cdata, c.readBack) << written;
        }
    }
}

// Path components name elements: the document type named like the root, and
// texts or comments equal to a component, are stepped over.
TEST(NXMLNode, PathsFromTheDocumentStepOverTheDocumentType)
{
    Tree plist = Parse("<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\"><dict><key>k</key><string>v</string></dict></plist>");
    ASSERT_TRUE(plist);
    ASSERT_EQ(plist->GetChild(NIndex(0))->GetType(), kNXMLNodeDocType);
    NXMLNode* key = plist->GetChildAtPath("plist/dict/key");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->IsElement("key"));
    EXPECT_EQ(UTF8(key->GetContents()), "k");
    EXPECT_TRUE(plist->GetChildAtPath("plist")->IsElement("plist"));

    // r is the name of the document type, the text of a comment and of a text node, and the name
    // of two elements. Each step of the path has to pass over the others to reach an element.
    Tree bare = Parse("<!DOCTYPE r><!--r--><r>a<a>r<r>x</r></a></r>");
    ASSERT_TRUE(bare);
    NXMLNode* inner = bare->GetChildAtPath("r/a/r");
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->IsElement("r"));
    EXPECT_EQ(UTF8(inner->GetContents()), "x");
    EXPECT_EQ(bare->GetChildAtPath("r/a/x"), nullptr);
}

// The raw interface ----------------------------------------------------------

namespace
{
// Records raw events as lines: "<name a=v ...", ">name", "text|" or "cdata|".
class RawLog final : public NXMLParser::RawReceiver
{
public:
    std::vector<std::string> events;
    // The text is recorded before the refusal is returned, so a refused event still appears in the
    // log.
    bool refuseText = false;

    bool StartElement(std::string_view name, const char* const* attributes) override
    {
        std::string line = "<" + std::string(name);
        // Names and values alternate in the array, and a null in the place of a name ends it.
        // Everything is copied into strings, so the log does not depend on the parser's buffers.
        for (const char* const* pair = attributes; pair[0] != nullptr; pair += 2)
            line += std::string(" ") + pair[0] + "=" + pair[1];
        events.push_back(line);
        return true;
    }
    bool EndElement(std::string_view name) override
    {
        events.push_back(">" + std::string(name));
        return true;
    }
    bool Text(std::string_view text, bool isCData) override
    {
        events.push_back(std::string(isCData ? "cdata|" : "text|") + std::string(text));
        return !refuseText;
    }
};

std::string Join(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}
} // namespace

TEST(NXMLParser, RawReceiverTakesUTF8EventsInPlaceOfHandlers)
{
    NXMLParser parser;
    RawLog log;
    int handled = 0;
    parser.SetStartElementHandler([&](const NString&, const NDictionary&) { return ++handled > 0; });
    parser.SetTextHandler([&](const NString&, bool) { return ++handled > 0; });
    parser.SetRawReceiver(&log);
    std::string document = "<r k=\"&lt;v&gt;\" \xC3\xA9=\"\xE2\x82\xAC\">a&amp;b<![CDATA[<c>]]><e/>  </r>";
    EXPECT_EQ(parser.Parse(NData(NIndex(document.size()), document.data())), kNoErr);
    // Attributes keep their document order here and references in them are already resolved. The
    // two spaces before the end tag are dropped as white space.
    EXPECT_EQ(Join(log.events), "<r k=<v> \xC3\xA9=\xE2\x82\xAC\ntext|a&b\ncdata|<c>\n<e\n>e\n>r\n");
    EXPECT_EQ(handled, 0);

    // A refusal stops the parse as malformed; the handlers serve again
    // once the receiver is taken away.
    log.refuseText = true;
    EXPECT_EQ(parser.Parse(NString("<r>x<s/></r>")), kNErrMalformed);
    parser.SetRawReceiver(nullptr);
    EXPECT_EQ(parser.Parse(NString("<r>x</r>")), kNoErr);
    // One start element and one text reached the handlers in the last parse; none did while the
    // receiver was set.
    EXPECT_EQ(handled, 2);

    // Names made once per distinct name.
    const NString& first = parser.GetName("wpt");
    EXPECT_EQ(first, NString("wpt"));
    // The address is compared, not the text: a second request must return the same stored string.
    EXPECT_EQ(&parser.GetName("wpt"), &first);
}

TEST(NXMLParser, NamespaceProcessingIsOptIn)
{
    const std::string document = "<g:gpx xmlns:g=\"urn:g\" xmlns=\"urn:d\" a=\"1\" g:b=\"2\">"
                                 "<wpt/><g:wpt/><x xmlns=\"\"/></g:gpx>";
    NData data(NIndex(document.size()), document.data());

    NXMLParser parser;
    RawLog plain;
    parser.SetRawReceiver(&plain);
    EXPECT_EQ(parser.Parse(data), kNoErr);
    // Without the option names stay as spelled, and the xmlns declarations are reported like other
    // attributes.
    EXPECT_EQ(plain.events[0], "<g:gpx xmlns:g=urn:g xmlns=urn:d a=1 g:b=2");
    EXPECT_EQ(plain.events[1], "<wpt");

    // The same parser, switched: URI, separator, local name.
    EXPECT_EQ(parser.SetOptions(kNXMLParserNamespaces), kNXMLParserSkipWhitespace | kNXMLParserNamespaces);
    RawLog spaced;
    parser.SetRawReceiver(&spaced);
    EXPECT_EQ(parser.Parse(data), kNoErr);
    // The declarations are gone from the attributes. The attribute a has no prefix and takes no
    // namespace, because the default applies to elements alone, as wpt shows. xmlns="" switches
    // the default off, so x is a bare name.
    EXPECT_EQ(Join(spaced.events),
              "<urn:g gpx a=1 urn:g b=2\n<urn:d wpt\n>urn:d wpt\n<urn:g wpt\n>urn:g wpt\n<x\n>x\n"
              ">urn:g gpx\n");
    EXPECT_EQ(NXMLParser::GetLocalName("urn:g gpx"), "gpx");
    EXPECT_EQ(NXMLParser::GetNamespace("urn:g gpx"), "urn:g");
    // With no separator the whole name is local and the namespace is empty.
    EXPECT_EQ(NXMLParser::GetLocalName("gpx"), "gpx");
    EXPECT_EQ(NXMLParser::GetNamespace("gpx"), "");

    // An undeclared prefix is malformed only with namespaces.
    EXPECT_EQ(parser.Parse(NString("<u:r/>")), kNErrMalformed);
    parser.SetOptions(0, kNXMLParserNamespaces);
    EXPECT_EQ(parser.Parse(NString("<u:r/>")), kNoErr);

    // The handler path reports the same names.
    NXMLParser handled;
    handled.SetOptions(kNXMLParserNamespaces);
    std::vector<std::string> names;
    handled.SetStartElementHandler(
        [&](const NString& name, const NDictionary&)
        {
            names.push_back(name.GetUTF8());
            return true;
        });
    EXPECT_EQ(handled.Parse(data), kNoErr);
    // Start tags in order are gpx, wpt, g:wpt and x, so index 2 is the prefixed wpt.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[2], "urn:g wpt");
}

TEST(NXMLParser, RawEndNamesAreTheirStartNames)
{
    // Names of one namespace but of different lengths, nested and in turn,
    // with and without namespace processing.
    const std::string document =
        "<g:gpx xmlns:g=\"urn:g\" xmlns=\"urn:long-default\"><g:trackpoint><g:e/><longer-name>"
        "<g:x/></longer-name></g:trackpoint><p:q xmlns:p=\"urn:p\"><g:ab/></p:q><w/></g:gpx>";
    for (NXMLParserOptions options : {NXMLParserOptions(0), kNXMLParserNamespaces})
    {
        NXMLParser parser;
        parser.SetOptions(options);
        RawLog log;
        parser.SetRawReceiver(&log);
        ASSERT_EQ(parser.Parse(NData(NIndex(document.size()), document.data())), kNoErr);
        // Used as a stack: a start pushes its name, and an end must match the top before it is
        // popped.
        std::vector<std::string> open;
        size_t ends = 0;
        for (const std::string& event : log.events)
        {
            if (event[0] == '<')
                // Only declarations carry attributes here, and only
                // without namespace processing.
                open.push_back(options != 0 ? event.substr(1) : event.substr(1, event.find(' ') - 1));
            else if (event[0] == '>')
            {
                ASSERT_FALSE(open.empty());
                EXPECT_EQ(event.substr(1), open.back());
                open.pop_back();
                ends++;
            }
        }
        // The elements are gpx, trackpoint, e, longer-name, x, q, ab and w.
        EXPECT_EQ(ends, 8u);
        EXPECT_TRUE(open.empty());
    }
}

TEST(NXMLParser, FilesAreReadInPiecesAsTheirBytesWouldBe)
{
    // Larger than a piece read, in Latin-1 by its declaration, with text and
    // an element straddling the pieces.
    std::string document = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>";
    // Each row is 26 bytes, so nearly 27,000 rows are needed.
    while (document.size() < 700000)
        document += "<p a=\"\xE9\">caf\xE9 &amp; t\xE9</p>";
    document += "</r>";
    TempFolder folder;
    folder.Write("big.xml", document);
    // The cut leaves at least r open, so the parse must fail after many good events.
    folder.Write("cut.xml", document.substr(0, 300000));

    // Works for a file or for data, as Parse accepts both. Each call sets its own log before
    // parsing, and the events are copied out before that log goes away.
    auto run = [](NXMLParser& parser, const auto& input, std::vector<std::string>& events)
    {
        RawLog log;
        parser.SetRawReceiver(&log);
        NStatus status = parser.Parse(input);
        events = log.events;
        return status;
    };
    NXMLParser parser;
    std::vector<float> progress;
    parser.SetProgressInterval(0.0);
    parser.SetProgressFunction(
        [&](NProgressState state, float value)
        {
            if (state == kNProgressUpdate)
                progress.push_back(value);
            return 0;
        });
    std::vector<std::string> fromFile, fromData;
    EXPECT_EQ(run(parser, folder.File("big.xml"), fromFile), kNoErr);
    // Reported by the bytes read.
    ASSERT_GT(progress.size(), 2u);
    // Fractions must be above 0, at most 1 and never fall. They are checked before the next parse,
    // which adds its own values to the same vector.
    for (size_t n = 0; n < progress.size(); n++)
        EXPECT_TRUE(progress[n] > 0.0f && progress[n] <= 1.0f && (n == 0 || progress[n] >= progress[n - 1]));
    EXPECT_EQ(run(parser, NData(NIndex(document.size()), document.data()), fromData), kNoErr);
    // Equal lists show that the end of a piece neither splits a text into two events nor damages a
    // character.
    EXPECT_EQ(fromFile, fromData);
    EXPECT_EQ(fromFile[1], "<p a=\xC3\xA9");
    EXPECT_EQ(fromFile[2], "text|caf\xC3\xA9 & t\xC3\xA9");

    EXPECT_EQ(run(parser, folder.File("cut.xml"), fromFile), kNErrMalformed);
    EXPECT_EQ(run(parser, folder.File("missing.xml"), fromFile), kNErrMalformed);
    // run overwrites the list each time, so empty means that the missing file gave no events. Its
    // status is the same as for a broken document.
    EXPECT_TRUE(fromFile.empty());
}
