#pragma once
// The installed products' pictures one after the other (template 10514),
// shown after the About box: each product's attribution images in the
// product's order, the products in id order, each picture with its
// product's name beneath it. A picture stays kSlideMilliseconds unless Next
// or a click on it goes on at once; Close ends the show. A show told to end
// after the last picture does so, else it starts again from the first.

#include <wx/image.h>
#include <wx/timer.h>

#include <string>
#include <vector>

#include "afx/AFX_Dialog.h"

class wxStaticBitmap;
class wxStaticText;

namespace tdb {
class ProductDir_t;
}

namespace vd {

class SlideShow_t : public afx::NoRegDialog_t {
 public:
  static constexpr unsigned kTemplateId = 10514;
  static constexpr int kSlideMilliseconds = 4000;
  enum Control_t : int { kPicture = 1590, kProductName = 1591, kNext = 1592 };

  struct Slide_t {
    std::wstring product;
    wxImage picture;
  };
  // The pictures of the products that can be read; a missing or unreadable
  // file is left out.
  static std::vector<Slide_t> CollectSlides(const tdb::ProductDir_t& products);

  SlideShow_t(bool endAfterLast, wxWindow* parent);
  ~SlideShow_t() override;

  // Runs the show; without any picture it returns wxID_CANCEL at once and
  // shows nothing.
  int RunShow();
  void OnInitDialog() override;

  std::size_t GetSlideCount() const { return m_slides.size(); }
  std::size_t GetCurrentSlide() const { return m_current; }
  const Slide_t& GetSlide(std::size_t index) const { return m_slides.at(index); }

 private:
  void BuildControls();
  void Show(std::size_t index);
  void Advance();

  bool m_endAfterLast;
  std::vector<Slide_t> m_slides;
  std::size_t m_current = 0;
  wxStaticBitmap* m_picture = nullptr;
  wxStaticText* m_name = nullptr;
  wxTimer m_timer;
};

}  // namespace vd
