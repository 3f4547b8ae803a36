// A scene's file of saved views: plain XML that a user may edit,
//
//   <views>
//     <view name="view 1" position="X Y Z" target="X Y Z" up="X Y Z"
//           fov="RADIANS" light="X Y Z" mode="0-3" quality="Top|High|HiMid|LoMid|Low|Poor"/>
//   </views>
//
// numbered by order from 1 (an optional far="DISTANCE" keeps a far distance
// other than the start view's). Reading never stops at a bad view: each one
// gives a line naming the file and the line, and the others load. Adding a
// view reads the file again, so edits made meanwhile stay, and puts the new
// element before the closing tag: comments, layout and bad views stay as
// they are. The file is replaced only once the new text is wholly on disk.
#ifndef ORBELIX_C_VIEWS_FILE_H
#define ORBELIX_C_VIEWS_FILE_H

#include <string>
#include <vector>

#include "SSavedView.h"

class CViewsFile
{
public:
	//! One <view> element, in file order.
	struct SEntry
	{
		//! False for a view with a bad or missing attribute: it keeps its
		//! number, but cannot be recalled.
		bool good;
		SSavedView view;
		//! The element as it stands in the file.
		std::string source;
	};

	CViewsFile();

	//! Reads fileName afresh. A missing file is an empty list and no message.
	void read(const std::string& fileName);
	//! Reads text as if it were the file's (tests, and after a save).
	void parse(const std::string& fileName, const std::string& text);

	//! Reads the file again, adds the view as the last one (one without a
	//! name is named "view N" by its number) and writes it.
	//! True with the new view numbered getEntries().size(); false with the
	//! file and the list as they were and why in error.
	bool append(const SSavedView& view, std::string& error);

	const std::string& getFileName() const { return m_sFileName; }
	const std::vector<SEntry>& getEntries() const { return m_aEntries; }
	//! "FILE:LINE: what is wrong", one per fault found by the last read.
	const std::vector<std::string>& getMessages() const { return m_aMessages; }

	//! The views file of a scene file: beside it, its name with ".views"
	//! for ".xml" (so the scene list does not show it).
	static std::string besideScene(const std::string& sceneFile);
	//! The element written for a view (no indent, no line end).
	static std::string formatView(const SSavedView& view);
	//! "Top" for ESQ_TOP and so on.
	static const char* qualityName(int quality);

private:
	//! The file's text with the view added: before the closing tag of a
	//! file that was read to its end, else the whole file written anew.
	std::string textWith(const SSavedView& view) const;

	std::string m_sFileName;
	std::string m_sText;
	//! Where the root's closing tag begins; npos unless the file was read
	//! whole and ends its root with one.
	std::string::size_type m_uClosingTag;
	std::vector<SEntry> m_aEntries;
	std::vector<std::string> m_aMessages;
};

#endif
