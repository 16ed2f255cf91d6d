#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;

namespace pavexa {

class ProposalFlow;
class SideButton;

// The strip at the foot of the window while a proposal is made: what it is at ("正在生成效果图
// 1 / 2", "正在排版方案书 第 5 / 14 页"), a bar filled to its progress and "取消". Hidden otherwise;
// the user may go on working in either workspace meanwhile.
class ProposalProgressBox : public QFrame {
    Q_OBJECT
  public:
    explicit ProposalProgressBox(ProposalFlow& flow, QWidget* parent = nullptr);

    QLabel* label() const { return text_; }
    QProgressBar* bar() const { return bar_; }
    SideButton* cancelButton() const { return cancel_; }

  private:
    void refresh();

    ProposalFlow& flow_;
    QLabel* text_;
    QProgressBar* bar_;
    SideButton* cancel_;
};

}  // namespace pavexa
