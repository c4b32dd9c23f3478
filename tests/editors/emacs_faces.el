;;; emacs_faces.el --- the faces kb-mode gives a buffer, line by line  -*- lexical-binding: t -*-

;; Writes the file that KBC_FACES names: for each line of the current
;; buffer its number, then each run of text with a face as "TEXT"=FACE.
;; font-lock-ensure fontifies what a window would show, all of it.

(font-lock-mode 1)
(font-lock-ensure)
(let ((lines '()))
  (goto-char (point-min))
  (while (not (eobp))
    (let ((end (line-end-position)) (runs '()))
      (while (< (point) end)
        (let ((face (get-text-property (point) 'face))
              (next (min end (next-single-property-change (point) 'face nil end))))
          (when face
            (push (format "%S=%s" (buffer-substring-no-properties (point) next) face) runs))
          (goto-char next)))
      (push (mapconcat #'identity (cons (number-to-string (line-number-at-pos)) (nreverse runs)) " ") lines)
      (forward-line 1)))
  (with-temp-file (getenv "KBC_FACES")
    (insert (mapconcat #'identity (nreverse lines) "\n") "\n")))
;;; emacs_faces.el ends here
