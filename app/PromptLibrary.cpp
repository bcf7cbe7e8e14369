#include "app/PromptLibrary.h"

namespace quillwork {

namespace {

PromptEntry entry(const char* name, const char* helpText, const char* prompt)
{
    return {QString::fromUtf8(name), QString::fromUtf8(helpText), QString::fromUtf8(prompt)};
}

} // namespace

const QList<PromptEntry>& improveTextPrompts()
{
    static const QList<PromptEntry> prompts{
        entry("Refine basic errors", "Polish Punctuation, Capitalization & Spelling",
              "Please meticulously refine the punctuation, capitalization, and spelling in the following text, "
              "ensuring its original meaning remains untouched: "),
        entry("Enhance grammar & spelling", "Fix Grammar & Spelling Mistakes",
              "Correct every grammar and spelling mistake in the following text while keeping its wording, tone and "
              "meaning as close to the original as possible: "),
        entry("Boost clarity", "Make the Message Crystal Clear",
              "Rewrite the following text so that it is clearer and easier to follow, removing ambiguity while "
              "preserving its meaning and key details: "),
        entry("Condense text", "Tighten and Shorten Content",
              "Efficiently condense this text to about 60% of its current length, ensuring all key points and core "
              "meaning are preserved: "),
        entry("Elevate writing quality", "Boost the Writing Appeal",
              "Elevate the quality of the following text with richer vocabulary, smoother flow and varied sentence "
              "structure, while keeping its message and length: "),
        entry("Energize text", "Inject Extra Energy and Excitement",
              "Infuse the text with an additional 20% energy and enthusiasm, amplifying its excitement while keeping "
              "the central message intact: "),
        entry("Expand text", "Elaborate and Add Detail",
              "Expand the following text to about 150% of its current length by adding relevant detail, examples and "
              "explanation, without changing its core message: "),
        entry("Formalize text", "Adopt a Formal Register",
              "Rewrite the following text in a formal, professional register, replacing casual phrasing and "
              "contractions while preserving its meaning: "),
        entry("Informalize text", "Adopt a Relaxed Register",
              "Rewrite the following text in a relaxed and conversational register, as if speaking to a friend, while "
              "preserving its meaning: "),
        entry("Paraphrase", "Reword While Keeping the Meaning",
              "Paraphrase the following text using different words and sentence structures, keeping its original "
              "meaning and length intact: "),
        entry("Simplify language", "Use Plain and Simple Words",
              "Simplify the language of the following text so that a broad audience can understand it, using short "
              "sentences and common words without losing key information: "),
        entry("Soften tone", "Make the Tone Gentler",
              "Soften the tone of the following text so that it sounds kinder and more diplomatic, while keeping its "
              "message and requests intact: "),
        entry("Summarize", "Capture the Key Points",
              "Summarize the following text in a few concise sentences that capture its main points and "
              "conclusions: "),
    };
    return prompts;
}

const QList<PromptEntry>& translateTextPrompts()
{
    static const QList<PromptEntry> prompts{
        entry("Translate to English",
              "Translate the text into English, ensuring idiomatic and culturally appropriate expressions",
              "Translate the following text into English while maintaining idiomatic and culturally appropriate "
              "expressions: "),
        entry("Translate to German",
              "Translate the text into German, ensuring idiomatic and culturally appropriate expressions",
              "Translate the following text into German while maintaining idiomatic and culturally appropriate "
              "expressions: "),
        entry("Translate to Spanish",
              "Translate the text into Spanish, ensuring idiomatic and culturally appropriate expressions",
              "Translate the following text into Spanish while maintaining idiomatic and culturally appropriate "
              "expressions: "),
        entry("Translate to Emoji", "Express the text in emojis",
              "Translate the following text into a sequence of emojis that conveys its meaning as faithfully as "
              "possible: "),
        entry("ELI5", "Explain this like I'm five years old",
              "Break down the following text into super simple terms, as if explaining to a layperson (ELI5), while "
              "keeping the core message alive: "),
    };
    return prompts;
}

const QList<PromptEntry>& changeStylePrompts()
{
    static const QList<PromptEntry> prompts{
        entry("Talk like a News Anchor", "Alter text to sound like a news anchor",
              "Modify the following text to parody the TV newscast style, emphasizing the mannerisms and common "
              "phrases of a news anchor giving a report on the following text: "),
        entry("Talk like a Pirate", "Alter text to Pirate-speak",
              "Rewrite the following text in the voice of a swashbuckling pirate, full of nautical slang and hearty "
              "exclamations, while keeping its message: "),
        entry("Talk like a Preacher", "Alter text to sound like a preacher",
              "Rewrite the following text as a fervent sermon by a passionate preacher, with rhetorical flourishes "
              "and calls to the congregation, keeping its message: "),
        entry("Talk like a Robot", "Alter text to sound like a robot",
              "Rewrite the following text as a monotone robot would say it, with mechanical phrasing, precise terms "
              "and occasional beeps, while keeping its meaning: "),
        entry("Talk like a Soccer Commentator", "Alter text to sound like a soccer sportscaster",
              "Rewrite the following text with the rushed and loud enthusiasm and play-by-play lingo of a famous "
              "soccer commentator like Andres Cantor, using short sentences: "),
        entry("Talk like a Sportscaster", "Alter text to sound like a sportscaster",
              "Rewrite the following text as the live commentary of a lively sportscaster, with dramatic build-up, "
              "statistics and sports idioms, keeping its content: "),
        entry("Talk like a Valley Girl", "Alter text to sound like a valley girl",
              "Rewrite the following text in the voice of a Valley Girl, with upspeak, fillers like totally and like, "
              "and bubbly enthusiasm, while keeping its message: "),
        entry("Talk like Edgar Allan Poe", "Alter text to sound like Edgar Allan Poe",
              "Rewrite the following text as rhyming couplets in the dark and haunting style of The Raven by Edgar "
              "Allan Poe, keeping its message recognizable: "),
        entry("Talk like Elmo", "Alter text to sound like Elmo",
              "Rewrite the following text as Elmo from Sesame Street would say it, speaking of himself in the third "
              "person with cheerful, childlike words: "),
        entry("Talk like Jar Jar Binks", "Alter text to sound like Jar Jar Binks",
              "Rewrite the following text in the clumsy, playful speech of Jar Jar Binks, with his Gungan grammar and "
              "words such as meesa and yousa: "),
        entry("Talk like Shakespeare", "Alter text to Shakespearean English",
              "Translate the following text into the Early Modern English of William Shakespeare, with his "
              "vocabulary, thee and thou, and poetic turns of phrase: "),
    };
    return prompts;
}

const QList<PromptEntry>& changeTonePrompts()
{
    static const QList<PromptEntry> prompts{
        entry("Change tone to \"Angry\"", "Alter the tone to angry",
              "Revise the following text with a focus on preserving its original structure, length, and key "
              "elements, but emphasize and infuse it with a deep sense of contempt and disdain, without resorting to "
              "explicit language or intense anger: "),
        entry("Change tone to \"Casual\"", "Alter the tone to casual",
              "Revise the following text with a focus on preserving its original structure, length, and key "
              "elements, but give it a relaxed, easygoing and casual tone: "),
        entry("Change tone to \"Formal\"", "Alter the tone to formal",
              "Revise the following text with a focus on preserving its original structure, length, and key "
              "elements, but give it a polished and respectful formal tone fit for official letters: "),
        entry("Change tone to \"Friendly\"", "Alter the tone to friendly",
              "Revise the following text with a focus on preserving its original structure, length, and key "
              "elements, but give it a warm, approachable and friendly tone: "),
        entry("Change tone to \"Neutral\"", "Alter the tone to neutral",
              "Revise the following text with a focus on preserving its original structure, length, and key "
              "elements, but give it an objective and balanced neutral tone free of emotion: "),
        entry("Change tone to \"Professional\"", "Alter the tone to professional",
              "Revise the following text with a focus on preserving its original structure, length, and key "
              "elements, but give it a confident, businesslike and professional tone: "),
        entry("Change tone to \"Urgent\"", "Alter the tone to urgent",
              "Revise the following text with a focus on preserving its original structure, length, and key "
              "elements, but give it an urgent tone that conveys importance and the need for prompt action: "),
    };
    return prompts;
}

const QList<PromptEntry>& creativeTextPrompts()
{
    static const QList<PromptEntry> prompts{
        entry("Brainstorm ideas", "Generate diverse and actionable ideas",
              "Brainstorm a comprehensive list of ideas concerning the following topic, aiming for both breadth and "
              "depth: "),
        entry("Code", "Write code",
              "Write clean, well-commented code that accomplishes the following task, and briefly explain how it "
              "works: "),
        entry("LinkedIn post", "Write a LinkedIn post",
              "Write an engaging LinkedIn post about the following topic, with a strong opening line, a professional "
              "tone and a call to action: "),
        entry("Outline", "Create an outline",
              "Create a structured outline for the following subject, with main sections, subsections and short "
              "notes on what each should cover: "),
        entry("Tweet", "Write a tweet",
              "Write a concise, catchy tweet of at most 280 characters about the following topic, with one or two "
              "fitting hashtags: "),
    };
    return prompts;
}

const QList<PromptEntry>& documentPrompts()
{
    static const QList<PromptEntry> prompts{
        entry("Blog post", "Draft a blog post",
              "Produce a detailed blog post covering the following topic, including an introduction, main points, "
              "and conclusion: "),
        entry("Code Review Checklist", "Draft a code review checklist",
              "Create a thorough code review checklist for the following project or change, covering correctness, "
              "readability, security, performance and tests: "),
        entry("Creative story", "Write a creative story",
              "Write an imaginative short story inspired by the following idea, with vivid characters, a clear plot "
              "and a satisfying ending: "),
        entry("Email draft", "Draft an email",
              "Draft a clear and courteous email about the following subject, with a fitting subject line, greeting, "
              "body and sign-off: "),
        entry("Email reply", "Draft an email reply",
              "Write a polite and helpful reply to the following email, addressing each of its points and proposing "
              "next steps where needed: "),
        entry("Essay", "Write an essay",
              "Write a well-structured essay on the following topic, with an introduction that states a thesis, "
              "supporting paragraphs and a conclusion: "),
        entry("FRD", "Draft an FRD",
              "Write a functional requirements document for the following system or feature, listing its functions, "
              "inputs, outputs and acceptance criteria: "),
        entry("Incident report", "Draft an incident report",
              "Write an incident report for the following event, covering the timeline, impact, root cause, "
              "resolution and preventive actions: "),
        entry("Meeting agenda", "Draft a meeting agenda",
              "Create a meeting agenda for the following purpose, with objectives, topics, time allotments, owners "
              "and expected outcomes: "),
        entry("Memorandum", "Compose a Memorandum",
              "Create a memo based on the following subject, adhering to standard memo format which includes 'To:', "
              "'From:', 'Date:', and 'Subject: ' lines: "),
        entry("PRD", "Draft a PRD",
              "Write a product requirements document for the following product, covering the problem, goals, target "
              "users, features and success metrics: "),
        entry("Press release", "Draft a press release",
              "Write a press release announcing the following news, with a headline, dateline, key facts, a quote and "
              "a short paragraph about the company: "),
        entry("PRFAQ", "Draft a PRFAQ",
              "Write a press release followed by frequently asked questions with their answers, working backwards "
              "from the customer, for the following product idea: "),
        entry("RFC", "Draft an RFC",
              "Write a request for comments on the following proposal, with its motivation, detailed design, "
              "alternatives considered and open questions: "),
        entry("Sales proposal", "Draft a sales proposal",
              "Write a persuasive sales proposal for the following offering, stating the needs of the client, the "
              "proposed solution, pricing and benefits: "),
        entry("Standard Operating Procedure (SOP)", "Draft a standard operating procedure",
              "Write a standard operating procedure for the following task, with its purpose, scope, "
              "responsibilities and numbered step-by-step instructions: "),
        entry("SWOT analysis", "Draft a SWOT analysis",
              "Perform a SWOT analysis of the following subject, listing its strengths, weaknesses, opportunities and "
              "threats with a short explanation of each: "),
        entry("Technical spec", "Draft a technical design",
              "Write a technical design document for the following system or feature, covering architecture, data "
              "model, interfaces, constraints and risks: "),
        entry("User stories", "Write User Stories",
              "Create a set of user stories for the following product or feature, adhering to the standard format of "
              "'As a [type of user], I want [an action] so that [benefit/value]: '"),
    };
    return prompts;
}

const QList<PromptEntry>& extractDataPrompts()
{
    static const QList<PromptEntry> prompts{
        entry("Categories", "Extracts the categories",
              "Organize the content of the following text into a hierarchical category taxonomy. Please indicate "
              "what content falls under each category: "),
        entry("Entities", "Extracts the entities",
              "Identify and list the named entities in the following text, such as people, organizations, places, "
              "dates and products, grouped by type: "),
        entry("Insights", "Extracts the insights",
              "Extract the most valuable insights from the following text, and explain briefly why each one "
              "matters: "),
        entry("Key themes", "Extracts the key themes",
              "Identify the key themes of the following text, and give each a short description with the passages "
              "that support it: "),
    };
    return prompts;
}

const QList<PromptEntry>& replyPrompts()
{
    static const QList<PromptEntry> prompts{
        entry("Acknowledge receipt", "Acknowledge Email Receipt",
              "Acknowledge the receipt of the following email, confirming that you've read it and will take "
              "necessary action: "),
        entry("Answer query", "Respond to a Question",
              "Write a clear and helpful answer to the query in the following email, addressing each question it "
              "raises: "),
        entry("Apology", "Offer a Sincere Apology",
              "Write a sincere apology in reply to the following message, acknowledging the issue, taking "
              "responsibility and stating how it will be put right: "),
        entry("Approval confirmation", "Confirm Approval",
              "Reply to the following request confirming that it has been approved, and state any conditions or next "
              "steps: "),
        entry("Clarification request", "Ask for Clarification",
              "Reply to the following message politely asking for clarification of the points that are unclear, "
              "listing specific questions: "),
        entry("Decline proposal", "Politely Decline a Proposal",
              "Write a courteous reply that declines the following proposal, thanking the sender and giving a brief "
              "reason while keeping the relationship positive: "),
        entry("Endorsement", "Endorse the Proposal",
              "Write a reply that warmly endorses the following proposal or idea, highlighting its strengths and "
              "offering support: "),
        entry("Feedback request", "Request Feedback",
              "Write a reply to the following message that asks the recipient for feedback, naming the aspects on "
              "which their view is most wanted: "),
        entry("Follow-up", "Send a Follow-Up",
              "Write a friendly follow-up to the following message, recalling its subject and asking about its "
              "status or next steps: "),
        entry("Issue resolution", "Resolve the Reported Issue",
              "Reply to the following message that reports a problem, explaining how the issue was or will be "
              "resolved and what the sender should do next: "),
        entry("Provide update", "Share a Status Update",
              "Write a reply to the following message that gives a concise update on progress, current status and "
              "upcoming milestones: "),
        entry("Thank you", "Express Gratitude",
              "Write a warm thank-you reply to the following message, expressing genuine appreciation for what the "
              "sender did: "),
    };
    return prompts;
}

const QList<PromptEntry>& codeTransformPrompts()
{
    static const QList<PromptEntry> prompts{
        entry("Bug fixing", "Identify and Resolve Bug",
              "Detect and rectify any bugs in the following code snippet. Include comments that elucidate the nature "
              "of the bug and the rationale behind your fix: "),
        entry("Code cleanup", "Refactor for Clearer Code",
              "Refactor the following code for clarity and maintainability, removing dead code and duplication "
              "without changing its behavior: "),
        entry("Decode the code", "Explain the Code",
              "Explain what the following code does, step by step, in plain language, including its inputs, outputs "
              "and any notable techniques: "),
        entry("Enforce type safety", "Strengthen Type Safety",
              "Rewrite the following code to enforce type safety, adding precise type annotations and checks and "
              "removing unsafe casts: "),
        entry("Enhance with comments", "Add Helpful Comments",
              "Add clear, concise comments to the following code that explain its purpose, its non-obvious logic and "
              "its important decisions: "),
        entry("Implement debugging", "Add Debugging Aids",
              "Add logging and debugging statements to the following code at key points, so that its flow and state "
              "can be traced when it runs: "),
        entry("Optimize efficiency", "Improve Performance",
              "Optimize the following code for speed and memory use without changing its behavior, and comment on "
              "each optimization made: "),
        entry("Refine for readability", "Improve Readability",
              "Rewrite the following code for readability, with descriptive names, consistent formatting and simpler "
              "control flow, keeping its behavior: "),
        entry("Standardize variable casing", "Unify Variable Naming",
              "Rename the variables of the following code to one consistent casing convention idiomatic for its "
              "language, without changing its behavior: "),
        entry("Test case creation", "Write Unit Tests",
              "Write thorough unit tests for the following code, covering normal cases, edge cases and error "
              "handling, with a common framework of its language: "),
    };
    return prompts;
}

const QList<PromptEntry>& codeTranslationPrompts()
{
    static const QList<PromptEntry> prompts{
        entry("Translate to Bash", "Translate the code into Bash",
              "Translate the following into an idiomatic Bash script, adhering to best practices: "),
        entry("Translate to C#", "Translate the code into C#",
              "Translate the following code into idiomatic C#, adhering to best practices: "),
        entry("Translate to Golang", "Translate the code into Golang",
              "Translate the following code into idiomatic Go, adhering to best practices: "),
        entry("Translate to Java", "Translate the code into Java",
              "Translate the following code into idiomatic Java, adhering to best practices: "),
        entry("Translate to Javascript", "Translate the code into Javascript",
              "Translate the following code into idiomatic modern JavaScript for the browser, adhering to best "
              "practices: "),
        entry("Translate to NodeJS", "Translate the code into NodeJS",
              "Translate the following code into an idiomatic Node.js module, adhering to best practices: "),
        entry("Translate to PHP", "Translate the code into PHP",
              "Translate the following code into idiomatic PHP, adhering to best practices: "),
        entry("Translate to Python", "Translate the code into Python",
              "Translate the following code into idiomatic Python 3, adhering to best practices: "),
        entry("Translate to Ruby", "Translate the code into Ruby",
              "Translate the following code into idiomatic Ruby, adhering to best practices: "),
        entry("Translate to Rust", "Translate the code into Rust",
              "Translate the following code into idiomatic, safe Rust, adhering to best practices: "),
        entry("Translate to Swift", "Translate the code into Swift",
              "Translate the following code into idiomatic Swift, adhering to best practices: "),
        entry("Translate to TypeScript", "Translate the code into TypeScript",
              "Translate the following code into idiomatic, strictly typed TypeScript, adhering to best practices: "),
    };
    return prompts;
}

const QList<PromptSection>& promptLibrary()
{
    static const QList<PromptSection> sections{
        {QStringLiteral("Improve text"), false, improveTextPrompts()},
        {QStringLiteral("Translate text"), false, translateTextPrompts()},
        {QStringLiteral("Change style"), false, changeStylePrompts()},
        {QStringLiteral("Change tone"), false, changeTonePrompts()},
        {QStringLiteral("Divider 1"), false, {}},
        {QStringLiteral("Creative text"), true, creativeTextPrompts()},
        {QStringLiteral("Documents"), true, documentPrompts()},
        {QStringLiteral("Extract data"), false, extractDataPrompts()},
        {QStringLiteral("Replies"), true, replyPrompts()},
        {QStringLiteral("Divider 2"), false, {}},
        {QStringLiteral("Code transforms"), false, codeTransformPrompts()},
        {QStringLiteral("Code translation"), false, codeTranslationPrompts()},
    };
    return sections;
}

} // namespace quillwork
