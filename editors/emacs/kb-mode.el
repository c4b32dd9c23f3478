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
;;
;; kb-mode tells the server how the buffer's file is written (its line
;; ends, encoding and byte-order mark), so that the server judges the
;; bytes kbc will read.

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

;;; The buffer's format, told to kbc-lsp

;; kbc compiles the bytes of the file, and so does kbc-lsp once told how
;; the buffer becomes the file: eglot sends the buffer's text, whose lines
;; end with LF, and Emacs writes it with the line ends and the encoding of
;; `buffer-file-coding-system' (docs/editors.md).

(declare-function eglot--TextDocumentIdentifier "eglot")
(declare-function eglot-current-server "eglot")
(declare-function jsonrpc-notify "jsonrpc")
(defvar eglot--managed-mode)

(defun kb-mode--file-line-end (coding)
  "The line end CODING writes, as kbc-lsp names it."
  (let ((eol (coding-system-eol-type coding)))
    (pcase (if (vectorp eol) (coding-system-eol-type (default-value (quote buffer-file-coding-system))) eol)
      (1 "crlf")
      (2 "cr")
      (_ "lf"))))

(defun kb-mode--file-encoding (coding)
  "The encoding CODING writes, by a name iconv knows."
  (let ((base (coding-system-base coding)))
    (if (memq (coding-system-type base) '(utf-8 undecided raw-text))
        "utf-8"
      (format "%s" (or (coding-system-get base :mime-charset) base)))))

(defun kb-mode--buffer-format ()
  "The parameters of kbc/bufferFormat for the current buffer."
  (let ((coding (or buffer-file-coding-system 'undecided)))
    (list :textDocument (eglot--TextDocumentIdentifier)
          :lineEnd "lf"
          :fileLineEnd (kb-mode--file-line-end coding)
          :encoding (kb-mode--file-encoding coding)
          :bom (if (eq (coding-system-get (coding-system-base coding) :bom) t) t :json-false))))

(defun kb-mode--tell-buffer-format ()
  "Tell kbc-lsp how the buffer's file is written.
Done when eglot starts managing a `kb-mode' buffer, and after each save,
which may change it."
  (when (and (derived-mode-p 'kb-mode) (bound-and-true-p eglot--managed-mode) (eglot-current-server))
    (jsonrpc-notify (eglot-current-server) :kbc/bufferFormat (kb-mode--buffer-format))
    (add-hook 'after-save-hook #'kb-mode--tell-buffer-format nil t)))

(with-eval-after-load 'eglot
  (add-hook 'eglot-managed-mode-hook #'kb-mode--tell-buffer-format))

(provide 'kb-mode)
;;; kb-mode.el ends here
