#pragma once

// Names of every stored setting. The defaults are not here on purpose: each
// reader supplies its own, and some keys are read with different defaults in
// different places.
namespace SettingKeys {

namespace App {
inline constexpr char Main[] = "Kestrova";
inline constexpr char Tracker[] = "Kestrova\\Zorbel!";
} // namespace App

namespace Section {
inline constexpr char Main[] = "Main";
inline constexpr char Phones[] = "Phones";
inline constexpr char Printing[] = "Printing";
inline constexpr char Envelopes[] = "Envelopes";
inline constexpr char Notes[] = "Notes";
} // namespace Section

// "Kestrova", section "Main"
inline constexpr char ScreenLeft[] = "ScreenLeft";
inline constexpr char ScreenTop[] = "ScreenTop";
inline constexpr char ScreenWidth[] = "ScreenWidth";
inline constexpr char ScreenHeight[] = "ScreenHeight";
inline constexpr char NotesDbFile[] = "Notes DB File";
inline constexpr char TaskWindowDays[] = "TaskWindowDays";
inline constexpr char CalendarWindowDays[] = "CalendarWindowDays";
inline constexpr char ContactFolder[] = "ContactFolder";
inline constexpr char ContactFolder2[] = "ContactFolder2";
inline constexpr char TaskFolder[] = "TaskFolder";
inline constexpr char CalendarFolder[] = "CalendarFolder";
inline constexpr char InboxFolder[] = "InboxFolder";
inline constexpr char JournalFolder[] = "JournalFolder";
inline constexpr char ContactsTemplateFile[] = "Contacts Template File";
inline constexpr char Contacts2TemplateFile[] = "Contacts2 Template File";
inline constexpr char TasksTemplateFile[] = "Tasks Template File";
inline constexpr char CalendarTemplateFile[] = "Calendar Template File";
inline constexpr char InboxTemplateFile[] = "Inbox Template File";
inline constexpr char JournalTemplateFile[] = "Journal Template File";
inline constexpr char SearchFileAs[] = "SearchFileAs";
inline constexpr char LinkCompany[] = "LinkCompany";
inline constexpr char FullNameOnEmail[] = "FullName on eMail";
inline constexpr char DragDropContacts[] = "DragDrop Contacts";
inline constexpr char TimeStampFormat[] = "Time Stamp Format";
inline constexpr char TimeStampPrefix[] = "Time Stamp Prefix";
inline constexpr char FontName[] = "FontName";
inline constexpr char FontSize[] = "FontSize";
inline constexpr char FontBold[] = "FontBold";
inline constexpr char FontItalic[] = "FontItalic";
inline constexpr char FontStrikeThru[] = "FontStrikeThru";
inline constexpr char FontUnderline[] = "FontUnderline";
inline constexpr char FontColor[] = "FontColor";
inline constexpr char FileOpenDir[] = "File Open Dir";
inline constexpr char LinkedFilesOpenDir[] = "Linked Files Open Dir";
// Not in the original key set: where the PIM store lives and how to dial.
inline constexpr char StoreRoot[] = "Store Root";
inline constexpr char DiallerCommand[] = "Dialler Command";
inline constexpr char SupportContact[] = "Support Contact";
// "Yes": a sent message is kept in the store's Outbox folder rather than
// handed to the desktop's mail program.
inline constexpr char SendMailToOutbox[] = "Send eMail To Outbox";
// The command File > Synchronise runs (split like a shell line, but run
// without one); empty when none is set up.
inline constexpr char SyncCommand[] = "Sync Command";

// "Kestrova", section "Phones"
inline constexpr char PhoneOneCaption[] = "PhoneOneCaption";
inline constexpr char PhoneTwoCaption[] = "PhoneTwoCaption";
inline constexpr char PhoneThreeCaption[] = "PhoneThreeCaption";
inline constexpr char PhoneFourCaption[] = "PhoneFourCaption";
inline constexpr char PhoneOneChoice[] = "PhoneOneChoice";
inline constexpr char PhoneTwoChoice[] = "PhoneTwoChoice";
inline constexpr char PhoneThreeChoice[] = "PhoneThreeChoice";
inline constexpr char PhoneFourChoice[] = "PhoneFourChoice";

// "Kestrova", section "Printing"
inline constexpr char MarginLeft[] = "MarginLeft";
inline constexpr char MarginTop[] = "MarginTop";
inline constexpr char MarginRight[] = "MarginRight";
inline constexpr char MarginBottom[] = "MarginBottom";
inline constexpr char IndentLeft[] = "IndentLeft";
inline constexpr char IndentTop[] = "IndentTop";
inline constexpr char IndentRight[] = "IndentRight";
inline constexpr char HeaderFontName[] = "HeaderFontName";
inline constexpr char HeaderFontSize[] = "HeaderFontSize";
inline constexpr char HeaderFontBold[] = "HeaderFontBold";
inline constexpr char HeaderFontItalic[] = "HeaderFontItalic";

// "Kestrova", section "Envelopes"
inline constexpr char EnvelopeSize[] = "EnvelopeSize";
inline constexpr char IncludeName[] = "IncludeName";
inline constexpr char IncludeTitle[] = "IncludeTitle";
inline constexpr char IncludePostNet[] = "IncludePostNet";
inline constexpr char ReturnOption[] = "ReturnOption";
inline constexpr char PrimaryReturn[] = "PrimaryReturn";
inline constexpr char SecondaryReturn[] = "SecondaryReturn";
inline constexpr char UserAddress[] = "User Address";
inline constexpr char RtnFontName[] = "Rtn Font Name";
inline constexpr char RtnFontSize[] = "Rtn Font Size";
inline constexpr char RtnFontBold[] = "Rtn Font Bold";
inline constexpr char RtnFontItalic[] = "Rtn Font Italic";
inline constexpr char MailFontName[] = "Mail Font Name";
inline constexpr char MailFontSize[] = "Mail Font Size";
inline constexpr char MailFontBold[] = "Mail Font Bold";
inline constexpr char MailFontItalic[] = "Mail Font Italic";

// "Kestrova", section "Notes"
inline constexpr char DateStamp[] = "DateStamp";
inline constexpr char NoteDateStamp[] = "NoteDateStamp";

// "Kestrova\Zorbel!", section "Main"
inline constexpr char DbOpenFile[] = "DB Open File";
inline constexpr char DbOpenDir[] = "DB Open Dir";
inline constexpr char SortDirection[] = "Sort Direction";
inline constexpr char PrintSubTotals[] = "Print SubTotals";
inline constexpr char AllOpportunitiesAuto[] = "All Opportunities Auto";
inline constexpr char NewTransAuto[] = "New Trans Auto";
inline constexpr char RemainTrans[] = "Remain Trans";

} // namespace SettingKeys
