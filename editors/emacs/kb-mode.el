;;; kb-mode.el --- Major mode for knowledge-base sources of kbc  -*- lexical-binding: t -*-

;; Keywords: languages
;; Version: 1.0.0

;;; Commentary:

;; Sources of the knowledge-base compiler kbc (*.kb): a ';' starts a
;; comment, and the compiler ends lines at CR, so a new file is written
;; with CR LF (DOS line ends).  `compile' runs "kbc FILE".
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

(defvar kb-font-lock-keywords
  `((":=\\([^;\r\n]*\\)" 1 font-lock-string-face)
    ("<[^>;\r\n]*>" . font-lock-constant-face)
    ("=>[^(;\r\n]*\\((\\s-*[-+]?\\$?[0-9A-Fa-f]+\\s-*)\\)" 1 font-lock-constant-face)
    ("=>\\|&\\|:=?" . font-lock-keyword-face)
    ("\\(?:^\\|[&:(,]\\)\\s-*\\(-\\)" 1 font-lock-negation-char-face)
    ("[(),]" . font-lock-builtin-face))
  "Highlighting of `kb-mode': texts, intervals, weights, operators, negations, groups.")

(defun kb-mode--new-file-line-ends ()
  "Give a file that does not exist yet DOS line ends (CR LF)."
  (when (and buffer-file-name (not (file-exists-p buffer-file-name)))
    (set-buffer-file-coding-system 'dos t t)))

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
                      (if buffer-file-name (shell-quote-argument (file-name-nondirectory buffer-file-name)) "")))
  (kb-mode--new-file-line-ends))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.kb\\'" . kb-mode))

(provide 'kb-mode)
;;; kb-mode.el ends here
