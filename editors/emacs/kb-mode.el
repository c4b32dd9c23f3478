;;; kb-mode.el --- Major mode for knowledge-base sources of kbc  -*- lexical-binding: t -*-

;; Keywords: languages
;; Version: 1.0.0

;;; Commentary:

;; Sources of the knowledge-base compiler kbc (*.kb): a ';' starts a
;; comment.  kbc compiles LF and CR LF sources alike, so line ends are
;; left to Emacs: a new file gets the platform's, and one read with CR LF
;; keeps them.  `compile' runs "kbc FILE", the name quoted for the shell.
;;
;; With eglot, the language server kbc-lsp checks the source as it is
;; typed:
;;
;;   (require 'kb-mode)
;;   (with-eval-after-load 'eglot
;;     (add-to-list 'eglot-server-programs '(kb-mode "kbc-lsp")))
;;   (add-hook 'kb-mode-hook #'eglot-ensure)

;;; Code:


(defgroup kb nil
  "Knowledge-base sources of kbc."
  :group 'languages)

(defcustom kb-compiler "kbc"
  "The compiler that `compile' runs on the source."
  :type 'string)

(defvar kb-mode-syntax-table
  (let ((table (make-syntax-table)))
    (modify-syntax-entry ?\; "<" table)
    (modify-syntax-entry ?\n ">" table)
    (modify-syntax-entry ?\r ">" table)
    (modify-syntax-entry ?\" "." table)
    (modify-syntax-entry ?\' "." table)
    (dolist (c '(?& ?- ?= ?> ?< ?: ?,))
      (modify-syntax-entry c "." table))
    table)
  "Syntax table of `kb-mode': ';' comments to the line's end.")

(defconst kb-mode--weight-regexp "\\((\\s-*[-+]?\\$?[0-9A-Fa-f]+\\s-*)\\)"
  "The weight after a conclusion, in parentheses: (7), ( -3 ), ($0A).")

;; The interval and the weight are found by functions, not by one regexp
;; each: a regexp such as "<[^>;]*>" scans the rest of the line from every
;; '<' it tries, which is quadratic in a line of '<'.  Each function goes
;; on from where its scan stopped, so every character is looked at a
;; bounded number of times, and it finds what the regexp found.

(defun kb-mode--match-interval (limit)
  "Find the next interval: '<' to the first '>' before a ';' or line end.
Sets the match data to it and moves point after it; nil when there is
none before LIMIT."
  (let (found)
    (while (and (not found) (search-forward "<" limit t))
      (let ((start (1- (point))))
        ;; A '<' before the stop would stop there too: search on from it.
        (skip-chars-forward "^>;\r\n" limit)
        (when (and (< (point) limit) (eq (char-after) ?>))
          (forward-char 1)
          (set-match-data (list start (point)))
          (setq found t))))
    found))

(defun kb-mode--match-weight (limit)
  "Find the next weight: the first '(' after a '=>' on its line, before a ';'.
Sets the match data's group 1 to it and moves point after it; nil when
there is none before LIMIT."
  (let (found)
    (while (and (not found) (search-forward "=>" limit t))
      ;; A '=>' before the '(' would come to the same '(': search on from it.
      (skip-chars-forward "^(;\r\n" limit)
      (when (and (< (point) limit) (looking-at kb-mode--weight-regexp) (<= (match-end 0) limit))
        (goto-char (match-end 0))
        (setq found t)))
    found))

(defvar kb-font-lock-keywords
  `((":=\\([^;\r\n]*\\)" 1 font-lock-string-face)
    (kb-mode--match-interval . font-lock-constant-face)
    (kb-mode--match-weight 1 font-lock-constant-face)
    ("=>\\|&\\|:=?" . font-lock-keyword-face)
    ("\\(?:^\\|[&:(,]\\)\\s-*\\(-\\)" 1 font-lock-negation-char-face)
    ("[(),]" . font-lock-builtin-face))
  "Highlighting of `kb-mode', each pattern linear in a line's length.
Texts, intervals, weights, operators, negations, groups.")

;;;###autoload
(define-derived-mode kb-mode prog-mode "KB"
  "Major mode for knowledge-base sources of kbc."
  :syntax-table kb-mode-syntax-table
  (setq-local comment-start "; ")
  (setq-local comment-start-skip ";+\\s-*")
  (setq-local comment-end "")
  (setq-local font-lock-defaults '(kb-font-lock-keywords))
  (setq-local compile-command
              (concat kb-compiler " "
                      (if buffer-file-name (shell-quote-argument (file-name-nondirectory buffer-file-name)) ""))))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.kb\\'" . kb-mode))

(provide 'kb-mode)
;;; kb-mode.el ends here
