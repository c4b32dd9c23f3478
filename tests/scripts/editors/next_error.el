;;; next_error.el --- M-x compile on $SOURCE with $KBC, then next-error twice  -*- lexical-binding: t -*-
;; Writes next-error.txt, one line for each jump: the file and line that
;; next-error landed on, and the type compilation-mode gave the message
;; (0 info, 1 warning, 2 error).
(require 'compile)
(let* ((buffer (compile (concat (shell-quote-argument (getenv "KBC")) " "
                                (shell-quote-argument (getenv "SOURCE")))))
       (lines '()))
  (while (process-live-p (get-buffer-process buffer))
    (accept-process-output nil 0.1))
  (dotimes (_ 2)
    (with-current-buffer buffer (next-error))
    ;; next-error visits the source and moves point there to the line.
    (let* ((source (get-file-buffer (expand-file-name (getenv "SOURCE"))))
           (file (if source (file-name-nondirectory (buffer-file-name source)) "none"))
           (line (if source (with-current-buffer source (line-number-at-pos)) 0))
           (message (with-current-buffer buffer
                      (get-text-property (marker-position compilation-current-error)
                                         'compilation-message))))
      (push (format "%s|%d|%d" file line (compilation--message->type message)) lines)))
  (with-temp-file "next-error.txt"
    (insert (mapconcat #'identity (nreverse lines) "\n") "\n")))
